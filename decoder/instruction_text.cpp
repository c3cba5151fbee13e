#include "decoder/instruction_text.h"

#include <array>

#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/operand_formatters.h"
#include "decoder/operand_symbols.h"
#include "decoder/register_names.h"

namespace p18dis {
namespace {

static_assert(kRawWordTextWithoutComment + kLongestComment <= kLongestText,
              "a word that is no instruction, with the longest comment, must fit the room of one text");

// An instruction's operands, each read from its words once.
struct ReadOperands {
  explicit ReadOperands(const Instruction& instruction) : instruction(instruction) {
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) operands[i] = instruction.OperandAt(i);
  }

  // The value of the first operand of `kind`, or 0 for an instruction without one.
  std::uint32_t ValueOf(OperandKind kind) const {
    const std::int8_t field = instruction.Facts().fieldOf[static_cast<std::size_t>(kind)];
    return field < 0 ? 0 : static_cast<std::uint32_t>(operands[static_cast<std::size_t>(field)].value);
  }

  const Instruction& instruction;
  std::array<Operand, 3> operands{};
};

// Operand `index` of `instruction`, which may be no text at all.
char* WriteOperand(char* out, const ReadOperands& read, std::size_t index, const OperandSpelling& spelling) {
  const Instruction& instruction = read.instruction;
  const Operand operand = read.operands[index];
  const auto value = static_cast<std::uint32_t>(operand.value);
  switch (operand.kind) {
    case OperandKind::File: return spelling.File(out, value, read.ValueOf(OperandKind::Access));
    case OperandKind::Bit:
      return spelling.Bit(out, read.ValueOf(OperandKind::File), read.ValueOf(OperandKind::Access), value);
    case OperandKind::DataAddress: return spelling.DataAddress(out, value);
    case OperandKind::Target: return spelling.Target(out, instruction, operand.value);
    case OperandKind::Literal: return spelling.Literal(out, value, false);
    case OperandKind::Character: return spelling.Literal(out, value, true);
    case OperandKind::AddressLiteral: return spelling.AddressLiteral(out, value);
    case OperandKind::Offset: return WriteText(WriteQuotedHex(WriteText(out, "["), value, 2), "]");
    case OperandKind::Word: return WriteRawWordText(out, value, instruction.Row().comment);
    case OperandKind::Access:
    case OperandKind::Destination:
    case OperandKind::Fast:
    case OperandKind::Fsr: {
      const OperandSymbol* symbol = SymbolOf(operand.kind, operand.value);
      return symbol ? WriteText(out, symbol->name) : out;
    }
  }
  return out;
}

// Operands `begin` to `end` (not included), the first after `separator`
// (none for '\0') and each other after a comma.
char* WriteOperands(char* out, const Instruction& instruction, const OperandSpelling& spelling, std::size_t begin,
                    std::size_t end, char separator) {
  const ReadOperands read(instruction);
  const bool keepsEmpty = spelling.KeepsEmptyOperands();
  for (std::size_t index = begin; index < end; ++index) {
    char* start = separator != '\0' ? out + 1 : out;
    char* stop = WriteOperand(start, read, index, spelling);
    if (stop == start && !keepsEmpty) continue;
    if (separator != '\0') *out = separator;
    out = stop;
    separator = ',';
  }
  return out;
}

class Listing : public OperandSpelling {
 public:
  char* File(char* out, std::uint32_t file, std::uint32_t access) const override {
    return WriteRegisterName(out, access << 8 | file);
  }
  char* Bit(char* out, std::uint32_t file, std::uint32_t access, std::uint32_t bit) const override {
    return WriteBitName(out, bit << 9 | access << 8 | file);
  }
  // The 18FXX2's names stop at FFFh; beyond, the newer cores' addresses are numbers.
  char* DataAddress(char* out, std::uint32_t address) const override {
    return address > 0xFFF ? WriteQuotedHex(out, address, 3) : WriteLongRegisterName(out, address);
  }
  char* Target(char* out, const Instruction&, std::int32_t target) const override {
    return WriteListingLabel(out, static_cast<std::uint32_t>(target));
  }
  char* Literal(char* out, std::uint32_t value, bool) const override { return WriteLiteralText(out, value); }
  bool KeepsEmptyOperands() const override { return true; }
};

}  // namespace

char* OperandSpelling::AddressLiteral(char* out, std::uint32_t address) const {
  return WriteQuotedHex(out, address, 3);
}

const OperandSpelling& ListingSpelling() {
  static const Listing listing;
  return listing;
}

char* WriteInstructionText(char* out, const Instruction& instruction, const OperandSpelling& spelling) {
  return WriteOperandsText(WriteText(out, instruction.Row().mnemonic), instruction, spelling);
}

char* WriteOperandsText(char* out, const Instruction& instruction, const OperandSpelling& spelling) {
  return WriteOperands(out, instruction, spelling, 0, instruction.OperandCount(),
                       instruction.Facts().TabAfterMnemonic() ? '\t' : '\0');
}

char* WriteMnemonic(char* out, const OpcodeRow& row) {
  out = WriteText(out, row.mnemonic);
  if (FactsOf(row.operands).TabAfterMnemonic()) *out++ = '\t';
  return out;
}

char* WriteFirstWordOperands(char* out, const Instruction& instruction, const OperandSpelling& spelling) {
  const OperandFacts& facts = instruction.Facts();
  if (facts.words == 1) return WriteOperands(out, instruction, spelling, 0, facts.fieldCount, '\0');
  out = WriteOperands(out, instruction, spelling, 0, facts.operandsOfFirstWord, '\0');
  if (instruction.OperandAt(facts.operandsOfFirstWord).kind == OperandKind::Target)
    out = WriteText(out, kListingLabelPrefix);
  return out;
}

char* WriteLaterWordText(char* out, const Instruction& instruction, std::size_t word, const OperandSpelling& spelling) {
  const OperandFacts& facts = instruction.Facts();
  std::size_t next = facts.OperandsBefore(word);
  const std::size_t end = facts.OperandsThrough(word);
  char separator = next > 0 ? ',' : '\0';
  const Operand first = instruction.OperandAt(next);
  if (first.kind == OperandKind::Target) {
    // The first word wrote the label's prefix.
    out = WriteLabelDigits(out, static_cast<std::uint32_t>(first.value));
    ++next;
    separator = ',';
  }
  return WriteOperands(out, instruction, spelling, next, end, separator);
}

}  // namespace p18dis
