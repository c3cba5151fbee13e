// The names the assembler gives to operand values that are neither
// registers nor bits: W and F, A and BANKED, FAST, and FSR0 to FSR3.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decoder/opcode_table.h"

namespace p18dis {

struct OperandSymbol {
  OperandKind kind;
  std::int32_t value;
  std::string_view name;
  // Defined in every source, whether its instructions use it or not.
  bool alwaysDefined = false;
};

inline constexpr std::array kOperandSymbols = std::to_array<OperandSymbol>({
    {OperandKind::Destination, 0, "W", true},
    {OperandKind::Destination, 1, "F", true},
    {OperandKind::Access, 0, "A", true},
    {OperandKind::Access, 1, "BANKED", true},
    {OperandKind::Fast, 1, "FAST"},
    {OperandKind::Fsr, 0, "FSR0"},
    {OperandKind::Fsr, 1, "FSR1"},
    {OperandKind::Fsr, 2, "FSR2"},
    {OperandKind::Fsr, 3, "FSR3"},
});

// The symbols by kind and value (each value below four), found in one step.
inline constexpr std::size_t kMostSymbolValues = 4;
inline constexpr auto kSymbolAt = [] {
  std::array<std::array<const OperandSymbol*, kMostSymbolValues>, kOperandKinds> at{};
  for (const OperandSymbol& symbol : kOperandSymbols) {
    at.at(static_cast<std::size_t>(symbol.kind)).at(static_cast<std::size_t>(symbol.value)) = &symbol;
  }
  return at;
}();

// The symbol of an operand, or null; an operand of a kind with symbols but
// without one of its own (no FAST) is written as nothing.
constexpr const OperandSymbol* SymbolOf(OperandKind kind, std::int32_t value) {
  if (value < 0 || static_cast<std::size_t>(value) >= kMostSymbolValues) return nullptr;
  return kSymbolAt[static_cast<std::size_t>(kind)][static_cast<std::size_t>(value)];
}

}  // namespace p18dis
