// Stretches of program memory that the analysis has not settled yet, and
// their bytes, as the readers of data and code look through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/program.h"

namespace p18dis {

// Items `first` to `end` (not included), each right after the one before.
struct Stretch {
  std::size_t first;
  std::size_t end;
};

// The stretches of items not yet settled, cut at gaps and at settled items.
std::vector<Stretch> UnsettledStretches(const std::vector<ProgramItem>& items);

// The bytes of a stretch in address order, low byte first (a byte the
// image lacks reads as FFh), and which item holds each.
class StretchBytes {
 public:
  StretchBytes(const std::vector<ProgramItem>& items, Stretch stretch);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t ItemOf(std::size_t offset) const;
  ByteAddress AddressOf(std::size_t offset) const { return start_ + static_cast<std::uint32_t>(offset); }

 private:
  const std::vector<ProgramItem>& items_;
  Stretch stretch_;
  ByteAddress start_;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace p18dis
