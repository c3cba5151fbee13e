#include "app/views/address_map.h"

#include <algorithm>
#include <numeric>

AddressMap::AddressMap(std::vector<p18dis::AddressLine> lines) : byLine_(std::move(lines)), byAddress_(byLine_.size()) {
  std::iota(byAddress_.begin(), byAddress_.end(), 0u);
  // Of the lines that start at one address, the last in this order is the first in the text.
  std::ranges::stable_sort(byAddress_, [&](std::uint32_t a, std::uint32_t b) {
    return byLine_[a].start != byLine_[b].start ? byLine_[a].start < byLine_[b].start : a > b;
  });
}

std::optional<std::size_t> AddressMap::LineOf(p18dis::ByteAddress address) const {
  const auto after =
      std::ranges::upper_bound(byAddress_, address, {}, [&](std::uint32_t index) { return byLine_[index].start; });
  if (after == byAddress_.begin()) return std::nullopt;
  const p18dis::AddressLine& line = byLine_[*std::prev(after)];
  if (address >= line.end) return std::nullopt;
  return line.line;
}

std::optional<p18dis::ByteAddress> AddressMap::AddressOf(std::size_t line) const {
  const std::optional<p18dis::AddressLine> at = LineAt(line);
  if (!at) return std::nullopt;
  return at->start;
}

std::optional<p18dis::AddressLine> AddressMap::LineAt(std::size_t line) const {
  const auto after = std::ranges::upper_bound(byLine_, line, {}, &p18dis::AddressLine::line);
  if (after == byLine_.begin()) return std::nullopt;
  return *std::prev(after);
}

std::optional<p18dis::AddressLine> AddressMap::LineFrom(std::size_t line) const {
  const auto from = std::ranges::lower_bound(byLine_, line, {}, &p18dis::AddressLine::line);
  if (from == byLine_.end()) return std::nullopt;
  return *from;
}
