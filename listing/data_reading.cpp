#include "listing/data_reading.h"

#include <algorithm>
#include <array>

#include "listing/runs.h"

namespace p18dis {
namespace {

constexpr std::uint16_t kErasedWord = 0xFFFF;

// Runs of text in the bytes of a stretch, found as the bytes come: one
// character to a byte, and UTF-16 (a character, then a zero byte) from
// either byte of a word. Each byte comes with its owner, the item that
// holds it; the items that a run touches are marked in `text`.
class TextFinder {
 public:
  explicit TextFinder(std::vector<std::uint8_t>& text) : text_(text) {}

  // Ends the runs at the end of the stretch; returns the length of the longest.
  std::size_t Finish() {
    End(bytes_);
    End(utf16_[0].run);
    End(utf16_[1].run);
    return longest_;
  }

  // The two bytes of a word, low first.
  void AddWord(std::uint16_t word, std::uint32_t owner) {
    Add<0>(static_cast<std::uint8_t>(word & 0xFF), owner);
    Add<1>(static_cast<std::uint8_t>(word >> 8), owner);
  }

 private:
  // A byte at an even (`kParity` 0) or odd address.
  template <std::size_t kParity>
  void Add(std::uint8_t byte, std::uint32_t owner) {
    const bool character = IsTextByte(byte);
    if (character) Extend(bytes_, owner);
    else End(bytes_);
    // This byte is a character for one parity of UTF-16 and the zero after one for the other.
    Utf16& asCharacter = std::get<kParity>(utf16_);
    Utf16& asZero = std::get<1 - kParity>(utf16_);
    if (asZero.character && byte == 0) {
      Extend(asZero.run, asZero.characterOwner);
      asZero.run.last = owner;
    } else {
      End(asZero.run);
    }
    asZero.character = false;
    asCharacter.character = character;
    asCharacter.characterOwner = owner;
    if (!character) End(asCharacter.run);
  }

  struct Run {
    std::size_t length = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };
  struct Utf16 {
    Run run;
    bool character = false;  // the byte before was a character
    std::uint32_t characterOwner = 0;
  };

  static void Extend(Run& run, std::uint32_t owner) {
    if (run.length++ == 0) run.first = owner;
    run.last = owner;
  }

  void End(Run& run) {
    if (run.length >= kShortestText) {
      longest_ = std::max(longest_, run.length);
      for (std::uint32_t owner = run.first; owner <= run.last; ++owner) text_[owner] = 1;
    }
    run.length = 0;
  }

  std::vector<std::uint8_t>& text_;
  Run bytes_;
  std::array<Utf16, 2> utf16_;  // from an even and from an odd address
  std::size_t longest_ = 0;
};

// What one stretch after another reads into, kept to save allocating it each time.
struct Buffers {
  std::vector<std::uint8_t> text;  // by item, from the stretch's first on
  std::vector<std::uint8_t> erased;
};

// A stretch of unreached items, from `first` up to `end` (not included).
class Stretch {
 public:
  Stretch(std::vector<ProgramItem>& items, std::size_t first, std::size_t end, Buffers& buffers)
      : items_(items), first_(first), end_(end), buffers_(buffers) {}

  // Marks the items that text runs touch; returns the length of the longest run.
  std::size_t FindText(std::vector<std::uint8_t>& text) const {
    TextFinder finder(text);
    for (std::size_t i = first_; i < end_; ++i) {
      const ProgramItem& item = items_[i];
      const auto owner = static_cast<std::uint32_t>(i - first_);
      for (std::uint32_t word = 0; word < item.size; ++word) finder.AddWord(item.instruction.Word(word), owner);
    }
    return finder.Finish();
  }

  // A routine: instructions alone, ending where the flow would end.
  bool ReadsAsRoutine() const {
    for (std::size_t i = first_; i < end_; ++i) {
      if (!items_[i].IsInstruction()) return false;
    }
    return EndsTheFlow(items_, end_ - 1);
  }

  void MarkData() {
    std::vector<std::uint8_t>& text = buffers_.text;
    text.assign(end_ - first_, 0);
    const std::size_t longest = FindText(text);
    if (ReadsAsRoutine() && longest < kShortestTextInARoutine) return;
    std::vector<std::uint8_t>& erased = buffers_.erased;
    erased.assign(end_ - first_, 0);
    for (std::size_t i = first_; i < end_; ++i) erased[i - first_] = IsErased(i);
    for (std::size_t i = first_; i < end_; ++i) {
      ProgramItem& item = items_[i];
      const std::size_t at = i - first_;
      if (text[at]) {
        item.dataReason = DataReason::Text;
      } else if (erased[at] && ((at > 0 && erased[at - 1]) || (at + 1 < erased.size() && erased[at + 1]))) {
        item.dataReason = DataReason::Erased;
      }
    }
  }

 private:
  bool IsErased(std::size_t i) const {
    const ProgramItem& item = items_[i];
    return item.size == 1 && item.instruction.Word(0) == kErasedWord && item.dataReason == DataReason::NoInstruction;
  }

  std::vector<ProgramItem>& items_;
  std::size_t first_;
  std::size_t end_;
  Buffers& buffers_;
};

}  // namespace

std::vector<std::uint32_t> ReadTheData(std::vector<ProgramItem>& items, const std::vector<std::uint32_t>& tables) {
  // Stretches of unreached items, each ending at a gap or where a routine's flow ends.
  Buffers buffers;
  for (std::size_t first = 0; first < items.size();) {
    if (items[first].reached) {
      ++first;
      continue;
    }
    std::size_t end = first + 1;
    while (end < items.size() && !items[end].reached && items[end - 1].FollowedBy(items[end]) &&
           !EndsTheFlow(items, end - 1)) {
      ++end;
    }
    Stretch(items, first, end, buffers).MarkData();
    first = end;
  }

  // A table runs from its address up to code the flow reaches.
  std::vector<std::uint32_t> starts;
  for (const std::uint32_t table : tables) {
    auto item = std::lower_bound(items.begin(), items.end(), table,
                                 [](const ProgramItem& i, std::uint32_t address) { return i.Address() < address; });
    if (item == items.end() || item->Address() != table || item->reached) continue;
    starts.push_back(table);
    for (auto at = item; at != items.end() && !at->reached && (at == item || (at - 1)->FollowedBy(*at)); ++at) {
      if (at->IsInstruction() || at->dataReason == DataReason::NoInstruction) at->dataReason = DataReason::Table;
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

}  // namespace p18dis
