#include "decoder/instruction.h"

namespace p18dis {
namespace {

std::uint32_t Bits(const std::array<std::uint16_t, 2>& words, const BitField& field) {
  return (static_cast<std::uint32_t>(words[field.word]) >> field.shift) & ((1u << field.width) - 1);
}

}  // namespace

Instruction::Instruction(const OpcodeRow& row, std::uint16_t first, std::uint16_t second, std::int32_t address)
    : row_(&row), address_(address), words_{first, second} {
  const OperandFacts& facts = Facts();
  for (std::size_t i = 0; i < facts.fieldCount; ++i) {
    const OperandField& field = facts.fields[i];
    if (field.relative) {
      values_[i] = RelativeTarget(words_[field.low.word] >> field.low.shift, field.low.width, address);
    } else {
      values_[i] = static_cast<std::int32_t>(Bits(words_, field.low) | Bits(words_, field.high) << field.low.width);
    }
  }
}

std::optional<std::int32_t> Instruction::ValueOf(OperandKind kind) const {
  for (std::size_t i = 0; i < OperandCount(); ++i) {
    if (Facts().fields[i].kind == kind) return values_[i];
  }
  return std::nullopt;
}

std::optional<std::uint32_t> AccessBankAddress(std::uint32_t file, std::uint32_t access, std::uint32_t accessSplit) {
  if (access != 0) return std::nullopt;
  return file < accessSplit ? file : 0xF00 + file;
}

std::optional<std::uint32_t> RegisterWritten(const Instruction& instruction, std::uint32_t accessSplit) {
  switch (instruction.Row().writes) {
    case FileWrite::Never: return std::nullopt;
    case FileWrite::ByDestination:
      if (instruction.ValueOf(OperandKind::Destination) == 0) return std::nullopt;
      break;
    case FileWrite::Always: break;
  }
  if (const auto file = instruction.ValueOf(OperandKind::File)) {
    return AccessBankAddress(static_cast<std::uint32_t>(*file),
                             static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Access)), accessSplit);
  }
  // MOVFF: the second of its addresses is the destination.
  return static_cast<std::uint32_t>(instruction.OperandAt(instruction.OperandCount() - 1).value);
}

}  // namespace p18dis
