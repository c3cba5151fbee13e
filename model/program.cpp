/*
 * Finds items by word address, using the page index to narrow each binary search to a few hundred
 * words. `IndexAt` wants an item's exact start, while `ItemHolding` also accepts a word inside a
 * longer item; `Defines` builds on the latter and falls back to the configuration bytes.
 */
#include "model/program.h"

#include <algorithm>

namespace p18dis {

namespace {

// The items whose addresses may lie from `word`'s page to the next one's.
std::pair<std::size_t, std::size_t> PageOf(const Program& program, std::int64_t word) {
  // Callers first check that `word` lies within the items' span; otherwise the page could be out
  // of range.
  const std::int64_t offset = word - program.items.front().Address().Value();
  const auto page = static_cast<std::size_t>(offset / Program::kPageWords);
  const std::vector<std::uint32_t>& first = program.firstItemOfPage;
  return {first[page], page + 1 < first.size() ? first[page + 1] : program.items.size()};
}

}  // namespace

std::optional<std::size_t> Program::IndexAt(std::int64_t start) const {
  if (items.empty() || start < items.front().Address().Value() || start >= items.back().End().Value()) {
    return std::nullopt;
  }
  // Most images hold their program memory whole, a word an item, from their first address on.
  const std::int64_t guess = start - items.front().Address().Value();
  // A longer item or a gap earlier on shifts the indexes, so the guess counts only if its address
  // matches.
  if (guess < static_cast<std::int64_t>(items.size()) &&
      items[static_cast<std::size_t>(guess)].Address().Value() == start) {
    return static_cast<std::size_t>(guess);
  }
  const auto [first, end] = PageOf(*this, start);
  const auto at = std::lower_bound(items.begin() + static_cast<std::ptrdiff_t>(first),
                                   items.begin() + static_cast<std::ptrdiff_t>(end), start,
                                   [](const ProgramItem& item, std::int64_t a) { return item.Address().Value() < a; });
  // A start inside a longer item or in a gap finds the next item instead.
  if (at == items.end() || at->Address().Value() != start) return std::nullopt;
  return static_cast<std::size_t>(at - items.begin());
}

const ProgramItem* Program::ItemHolding(WordAddress word) const {
  if (items.empty() || word < items.front().Address() || word >= items.back().End()) return nullptr;
  // If items start at word 0, a two-word item at 255 holds word 256, though page 1 lists first the
  // item at 257.
  const auto [first, end] = PageOf(*this, word.Value());
  // The item that holds it may start in the page before.
  const auto after = std::upper_bound(items.begin() + static_cast<std::ptrdiff_t>(first == 0 ? 0 : first - 1),
                                      items.begin() + static_cast<std::ptrdiff_t>(end), word,
                                      [](WordAddress a, const ProgramItem& item) { return a < item.Address(); });
  if (after == items.begin() || word >= (after - 1)->End()) return nullptr;
  return &*(after - 1);
}

bool Program::Defines(WordAddress word) const {
  if (const ProgramItem* item = ItemHolding(word)) {
    // The low byte comes first in a word, so an item with only the high byte lacks it.
    return item->Address() != word || item->decoding != Decoding::OnlyHighByte;
  }
  return configuration.At(ByteAddressOf(word)).has_value();
}

}  // namespace p18dis
