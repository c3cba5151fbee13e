#include "decoder/instruction.h"

#include <utility>

namespace p18dis {
namespace {

constexpr std::uint32_t Bits(const std::array<std::uint16_t, 2>& words, const BitField& field) {
  return (static_cast<std::uint32_t>(words[field.word]) >> field.shift) & ((1u << field.width) - 1);
}

constexpr std::int32_t ValueOfField(const OperandField& field, const std::array<std::uint16_t, 2>& words,
                                    std::int32_t address) {
  if (field.relative) return RelativeTarget(words[field.low.word] >> field.low.shift, field.low.width, address);
  return static_cast<std::int32_t>(Bits(words, field.low) | Bits(words, field.high) << field.low.width);
}

}  // namespace

template <Operands kLayout>
void Instruction::ReadOperands() {
  static constexpr const OperandFacts& kFacts = FactsOf(kLayout);
  [&]<std::size_t... kField>(std::index_sequence<kField...>) {
    ((values_[kField] = ValueOfField(kFacts.fields[kField], words_, address_)), ...);
  }
  (std::make_index_sequence<kFacts.fieldCount>{});
}

Instruction::Instruction(const OpcodeRow& row, std::uint16_t first, std::uint16_t second, std::int32_t address)
    : row_(static_cast<std::uint8_t>(&row - OpcodeRows().data())), address_(address), words_{first, second} {
  // A reader for each kind of operands, in the order of kOperandFacts.
  static constexpr auto kReaders = []<std::size_t... kKind>(std::index_sequence<kKind...>) {
    return std::array{&Instruction::ReadOperands<static_cast<Operands>(kKind)>...};
  }
  (std::make_index_sequence<kOperandFacts.size()>{});
  (this->*kReaders[static_cast<std::size_t>(row.operands)])();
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
