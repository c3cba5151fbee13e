#include "analysis/data_reading.h"

#include <algorithm>

#include "analysis/runs.h"
#include "model/text_bytes.h"

namespace p18dis {
namespace {

constexpr std::uint16_t kErasedWord = 0xFFFF;

// Runs of text in the bytes of a stretch, found as the words come: one
// character to a byte, and UTF-16 (a character, then a zero byte) from
// either byte of a word. Each word comes with its owner, the item that
// holds it; the items that a run touches are marked in `text`.
class TextFinder {
 public:
  explicit TextFinder(std::vector<std::uint8_t>& text) : text_(text) {}

  // Ends the runs at the end of the stretch; returns the length of the longest.
  std::size_t Finish() {
    End(bytes_);
    End(evenUtf16_);
    End(oddUtf16_);
    return longest_;
  }

  void AddWord(std::uint16_t word, std::uint32_t owner) {
    const auto low = static_cast<std::uint8_t>(word & 0xFF);
    const auto high = static_cast<std::uint8_t>(word >> 8);
    const bool lowCharacter = IsTextByte(low);
    const bool highCharacter = IsTextByte(high);
    Step(bytes_, lowCharacter, owner, owner);
    Step(bytes_, highCharacter, owner, owner);
    // A character in the high byte is one of UTF-16 when the next word's low byte is zero.
    Step(oddUtf16_, oddCharacter_ && low == 0, oddCharacterOwner_, owner);
    Step(evenUtf16_, lowCharacter && high == 0, owner, owner);
    oddCharacter_ = highCharacter;
    oddCharacterOwner_ = owner;
  }

 private:
  struct Run {
    std::size_t length = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
  };

  // Extends `run` by a character whose bytes items `first` to `last` hold, or ends it.
  void Step(Run& run, bool character, std::uint32_t first, std::uint32_t last) {
    if (!character) {
      End(run);
      return;
    }
    if (run.length++ == 0) run.first = first;
    run.last = last;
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
  Run evenUtf16_;              // characters in low bytes, each with a zero high byte
  Run oddUtf16_;               // characters in high bytes, each with a zero in the next low byte
  bool oddCharacter_ = false;  // the last high byte is a character
  std::uint32_t oddCharacterOwner_ = 0;
  std::size_t longest_ = 0;
};

// What one stretch after another reads into, kept to save allocating it each time.
struct Buffers {
  std::vector<std::uint8_t> text;  // by item, from the stretch's first on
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
    // Erased words count in runs of two or more, each seen before it changes.
    bool previousErased = false;
    bool erased = IsErased(first_);
    for (std::size_t i = first_; i < end_; ++i) {
      const bool nextErased = i + 1 < end_ && IsErased(i + 1);
      ProgramItem& item = items_[i];
      if (text[i - first_]) {
        item.dataReason = DataReason::Text;
      } else if (erased && (previousErased || nextErased)) {
        item.dataReason = DataReason::Erased;
      }
      previousErased = erased;
      erased = nextErased;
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

// The loads of the tables' addresses that may be written with their
// labels: one table and byte to a MOVLW, by item.
std::vector<AddressLoad> LoadsOfTables(std::vector<AddressLoad> loads, const WordSet& tables) {
  std::erase_if(loads, [&](const AddressLoad& load) { return !tables.Contains(load.table); });
  std::sort(loads.begin(), loads.end());
  loads.erase(std::unique(loads.begin(), loads.end()), loads.end());
  // A MOVLW whose constant serves two tables or two bytes keeps its number.
  std::vector<AddressLoad> kept;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const bool shared =
        (i > 0 && loads[i - 1].item == loads[i].item) || (i + 1 < loads.size() && loads[i + 1].item == loads[i].item);
    if (!shared) kept.push_back(loads[i]);
  }
  return kept;
}

}  // namespace

void ReadTheData(Program& program, const ConstantLoads& loads) {
  std::vector<ProgramItem>& items = program.items;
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
  for (const WordAddress table : loads.tables) {
    auto item = std::lower_bound(items.begin(), items.end(), table,
                                 [](const ProgramItem& i, WordAddress address) { return i.Address() < address; });
    if (item == items.end() || item->Address() != table || item->reached) continue;
    program.dataLabelled.Insert(table);
    for (auto at = item; at != items.end() && !at->reached && (at == item || (at - 1)->FollowedBy(*at)); ++at) {
      if (at->IsInstruction() || at->dataReason == DataReason::NoInstruction) at->dataReason = DataReason::Table;
    }
  }
  program.addressLoads = LoadsOfTables(loads.addressLoads, program.dataLabelled);
}

}  // namespace p18dis
