#include "listing/data_reading.h"

#include <algorithm>

#include "listing/runs.h"

namespace p18dis {
namespace {

constexpr std::uint16_t kErasedWord = 0xFFFF;

// A stretch of unreached items, from `first` up to `end` (not included), and the bytes they hold.
class Stretch {
 public:
  Stretch(std::vector<ProgramItem>& items, std::size_t first, std::size_t end)
      : items_(items), first_(first), end_(end) {
    for (std::size_t i = first; i < end; ++i) {
      const ProgramItem& item = items[i];
      for (std::uint32_t word = 0; word < item.size; ++word) {
        const std::uint16_t value = item.instruction.Word(word);
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
        owners_.push_back(i);
        owners_.push_back(i);
      }
    }
  }

  // Marks the items that text runs touch; returns the length of the longest run.
  std::size_t FindText(std::vector<bool>& text) const {
    std::size_t longest = 0;
    const auto mark = [&](std::size_t from, std::size_t to, std::size_t characters) {
      if (characters < kShortestText) return;
      longest = std::max(longest, characters);
      for (std::size_t at = from; at < to; ++at) text[owners_[at] - first_] = true;
    };
    // One character to a byte.
    for (std::size_t at = 0; at < bytes_.size();) {
      std::size_t end = at;
      while (end < bytes_.size() && IsTextByte(bytes_[end])) ++end;
      mark(at, end, end - at);
      at = end == at ? at + 1 : end;
    }
    // UTF-16, a printable character and a zero byte.
    for (std::size_t start = 0; start < 2; ++start) {
      for (std::size_t at = start; at + 1 < bytes_.size();) {
        std::size_t end = at;
        while (end + 1 < bytes_.size() && IsTextByte(bytes_[end]) && bytes_[end + 1] == 0) end += 2;
        mark(at, end, (end - at) / 2);
        at = end == at ? at + 2 : end;
      }
    }
    return longest;
  }

  // A routine: instructions alone, ending where the flow would end.
  bool ReadsAsRoutine() const {
    for (std::size_t i = first_; i < end_; ++i) {
      if (!items_[i].IsInstruction()) return false;
    }
    return EndsTheFlow(items_, end_ - 1);
  }

  void MarkData() {
    std::vector<bool> text(end_ - first_);
    const std::size_t longest = FindText(text);
    if (ReadsAsRoutine() && longest < kShortestTextInARoutine) return;
    std::vector<bool> erased(end_ - first_);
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
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> owners_;  // the item that holds each byte
};

bool Follows(const ProgramItem& before, const ProgramItem& after) {
  return before.Address() + before.size == after.Address();
}

}  // namespace

std::vector<std::uint32_t> ReadTheData(std::vector<ProgramItem>& items, const std::vector<std::uint32_t>& tables) {
  // Stretches of unreached items, each ending at a gap or where a routine's flow ends.
  for (std::size_t first = 0; first < items.size();) {
    if (items[first].reached) {
      ++first;
      continue;
    }
    std::size_t end = first + 1;
    while (end < items.size() && !items[end].reached && Follows(items[end - 1], items[end]) &&
           !EndsTheFlow(items, end - 1)) {
      ++end;
    }
    Stretch(items, first, end).MarkData();
    first = end;
  }

  // A table runs from its address up to code the flow reaches.
  std::vector<std::uint32_t> starts;
  for (const std::uint32_t table : tables) {
    auto item = std::lower_bound(items.begin(), items.end(), table,
                                 [](const ProgramItem& i, std::uint32_t address) { return i.Address() < address; });
    if (item == items.end() || item->Address() != table || item->reached) continue;
    starts.push_back(table);
    for (auto at = item; at != items.end() && !at->reached && (at == item || Follows(*(at - 1), *at)); ++at) {
      if (at->IsInstruction() || at->dataReason == DataReason::NoInstruction) at->dataReason = DataReason::Table;
    }
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  return starts;
}

}  // namespace p18dis
