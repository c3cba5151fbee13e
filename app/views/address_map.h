// The lines of a view's text and the memory each writes, found both ways:
// the first line that writes a byte address, and the address that a line,
// or the last line before it that writes any, writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/address_line.h"

class AddressMap {
 public:
  AddressMap() = default;
  // `lines` in the order of the lines; their addresses in any order, as a
  // listing's records may hold them.
  explicit AddressMap(std::vector<p18dis::AddressLine> lines);

  // The first line that writes `address`, if one does.
  std::optional<std::size_t> LineOf(p18dis::ByteAddress address) const;
  // The address where `line` starts, or the last line before it that writes any.
  std::optional<p18dis::ByteAddress> AddressOf(std::size_t line) const;
  // What `line` writes, or the last line before it that writes any.
  std::optional<p18dis::AddressLine> LineAt(std::size_t line) const;
  // What `line` writes, or the first line after it that writes any.
  std::optional<p18dis::AddressLine> LineFrom(std::size_t line) const;

 private:
  std::vector<p18dis::AddressLine> byLine_;
  std::vector<std::uint32_t> byAddress_;  // indexes of byLine_, by start, the first line first
};
