#include "decoder/instruction.h"

namespace p18dis {

Instruction::Instruction(const OpcodeRow& row, std::array<std::uint16_t, 3> words, WordAddress address)
    : row_(static_cast<std::uint8_t>(&row - OpcodeRows().data())),
      operands_(row.operands),
      words_(words),
      address_(address) {}

std::optional<std::uint32_t> RegisterWritten(const Instruction& instruction, std::uint32_t accessSplit) {
  switch (instruction.Row().writes) {
    case FileWrite::Never:
    case FileWrite::W: return std::nullopt;
    case FileWrite::ByDestination:
      if (instruction.ValueOf(OperandKind::Destination) == 0) return std::nullopt;
      break;
    case FileWrite::Always: break;
  }
  if (const auto file = instruction.ValueOf(OperandKind::File)) {
    return AccessBankAddress(static_cast<std::uint32_t>(*file),
                             static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Access)), accessSplit);
  }
  // MOVFF, MOVFFL, MOVSF: the last of their addresses is the destination.
  return static_cast<std::uint32_t>(instruction.OperandAt(instruction.OperandCount() - 1).value);
}

bool WritesW(const Instruction& instruction, std::uint32_t accessSplit) {
  constexpr std::uint32_t kWreg = 0xFE8;
  switch (instruction.Row().writes) {
    case FileWrite::W: return true;
    case FileWrite::ByDestination:
      if (instruction.ValueOf(OperandKind::Destination) == 0) return true;
      break;
    case FileWrite::Never:
    case FileWrite::Always: break;
  }
  return RegisterWritten(instruction, accessSplit) == kWreg;
}

}  // namespace p18dis
