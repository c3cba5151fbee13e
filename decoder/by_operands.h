// Values derived from an instruction's operands alone, kept per kind of
// operands and value of the bits they read, so that each is derived once: a
// program uses the same few thousand operands over and over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/instruction.h"

namespace p18dis {

template <typename Value>
class ByOperands {
 public:
  // The place of `instruction`'s operands, which starts as Value{}; or none
  // where more than the bits of its first word decide them: a two-word
  // instruction, or a branch whose target counts from where it stands.
  Value* PlaceOf(const Instruction& instruction) {
    const auto kind = static_cast<std::size_t>(instruction.Facts().kind);
    const std::int32_t bits = kDecidingBits[kind];
    if (bits < 0) return nullptr;
    std::vector<Value>& places = places_[kind];
    if (places.empty()) places.resize(static_cast<std::size_t>(bits) + 1);
    return &places[instruction.Word(0) & static_cast<std::uint32_t>(bits)];
  }

 private:
  // By kind: the bits of the first word that alone decide the operands, or -1.
  static constexpr std::array<std::int32_t, kOperandFacts.size()> kDecidingBits = [] {
    std::array<std::int32_t, kOperandFacts.size()> bits{};
    for (const OperandFacts& facts : kOperandFacts) {
      bits[static_cast<std::size_t>(facts.kind)] =
          facts.words == 1 && !facts.ReadsAddress() ? facts.FirstWordTextBits() : -1;
    }
    return bits;
  }();

  std::array<std::vector<Value>, kOperandFacts.size()> places_;  // by kind, then by bits
};

}  // namespace p18dis
