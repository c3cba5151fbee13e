#include "analysis/stretches.h"

#include <algorithm>

namespace p18dis {

std::vector<Stretch> UnsettledStretches(const std::vector<ProgramItem>& items) {
  std::vector<Stretch> stretches;
  for (std::size_t first = 0; first < items.size();) {
    if (items[first].Settled()) {
      ++first;
      continue;
    }
    std::size_t end = first + 1;
    while (end < items.size() && !items[end].Settled() && items[end - 1].FollowedBy(items[end])) ++end;
    stretches.push_back({first, end});
    first = end;
  }
  return stretches;
}

StretchBytes::StretchBytes(const std::vector<ProgramItem>& items, Stretch stretch)
    : items_(items), stretch_(stretch), start_(ByteAddressOf(items[stretch.first].Address())) {
  bytes_.resize(ByteAddressOf(items[stretch.end - 1].End()) - start_);
  std::uint8_t* out = bytes_.data();
  for (std::size_t i = stretch.first; i < stretch.end; ++i) {
    for (std::uint32_t word = 0; word < items[i].size; ++word) {
      const std::uint16_t value = items[i].instruction.Word(word);
      *out++ = static_cast<std::uint8_t>(value & 0xFF);
      *out++ = static_cast<std::uint8_t>(value >> 8);
    }
  }
}

std::size_t StretchBytes::ItemOf(std::size_t offset) const {
  const WordAddress word = WordAddressOf(AddressOf(offset));
  // Most items are a word each: the guess is mostly right.
  const std::size_t guess = stretch_.first + (word - items_[stretch_.first].Address());
  if (guess < stretch_.end && items_[guess].Address() == word) return guess;
  const auto after = std::upper_bound(items_.begin() + static_cast<std::ptrdiff_t>(stretch_.first),
                                      items_.begin() + static_cast<std::ptrdiff_t>(stretch_.end), word,
                                      [](WordAddress a, const ProgramItem& item) { return a < item.Address(); });
  return static_cast<std::size_t>(after - items_.begin()) - 1;
}

}  // namespace p18dis
