#include "model/program.h"

#include <algorithm>

namespace p18dis {

std::optional<std::size_t> Program::IndexAt(std::int64_t start) const {
  if (items.empty()) return std::nullopt;
  // Most images hold their program memory whole, a word an item, from their first address on.
  const std::int64_t guess = start - items.front().Address().Value();
  if (guess >= 0 && guess < static_cast<std::int64_t>(items.size()) &&
      items[static_cast<std::size_t>(guess)].Address().Value() == start) {
    return static_cast<std::size_t>(guess);
  }
  const auto at = std::lower_bound(items.begin(), items.end(), start, [](const ProgramItem& item, std::int64_t a) {
    return item.Address().Value() < a;
  });
  if (at == items.end() || at->Address().Value() != start) return std::nullopt;
  return static_cast<std::size_t>(at - items.begin());
}

const ProgramItem* Program::ItemHolding(WordAddress word) const {
  const auto after = std::upper_bound(items.begin(), items.end(), word,
                                      [](WordAddress a, const ProgramItem& item) { return a < item.Address(); });
  if (after == items.begin() || word >= (after - 1)->End()) return nullptr;
  return &*(after - 1);
}

bool Program::Defines(WordAddress word) const {
  if (const ProgramItem* item = ItemHolding(word)) {
    return item->Address() != word || item->dataReason != DataReason::OnlyHighByte;
  }
  return configuration.At(ByteAddressOf(word).Value()).has_value();
}

}  // namespace p18dis
