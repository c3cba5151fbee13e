// The names the assembler gives to operand values that are neither
// registers nor bits: W and F, A and BANKED, FAST, and FSR0 to FSR3.
#pragma once

#include <array>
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

// The symbol of an operand, or null; an operand of a kind with symbols but
// without one of its own (no FAST) is written as nothing.
constexpr const OperandSymbol* SymbolOf(OperandKind kind, std::int32_t value) {
  for (const OperandSymbol& symbol : kOperandSymbols) {
    if (symbol.kind == kind && symbol.value == value) return &symbol;
  }
  return nullptr;
}

}  // namespace p18dis
