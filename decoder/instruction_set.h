// The instruction sets of the PIC18 cores: the classic core that gputils
// knows, the newer core of the K42, K83 and Q series (MOVFFL, a 6-bit bank,
// 14-bit data addresses), and each with the extended set that the XINST
// setting turns on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace p18dis {

enum class InstructionSet : std::uint8_t {
  Classic,
  ClassicExtended,
  Enhanced,
  EnhancedExtended,
};
inline constexpr std::size_t kInstructionSets = 4;

// A set of instruction sets, a bit each.
using InstructionSets = std::uint8_t;
constexpr InstructionSets SetBit(InstructionSet set) {
  return static_cast<InstructionSets>(1u << static_cast<unsigned>(set));
}
constexpr bool Holds(InstructionSets sets, InstructionSet set) { return (sets & SetBit(set)) != 0; }

// The set of a core, with or without its extended instructions.
constexpr InstructionSet WithExtension(bool enhancedCore, bool extended) {
  if (enhancedCore) return extended ? InstructionSet::EnhancedExtended : InstructionSet::Enhanced;
  return extended ? InstructionSet::ClassicExtended : InstructionSet::Classic;
}

}  // namespace p18dis
