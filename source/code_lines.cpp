/*
 * Writes instructions as source text into the caller's buffer, each writer returning the end of
 * what it wrote so that calls chain. Mnemonics are copied from a table built once, and operand
 * texts are kept after their first spelling where they fit. After the operands comes a comment
 * that names a runtime routine or tells where an unlabelled target lies.
 */
#include "source/code_lines.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/instruction_text.h"
#include "source/named_labels.h"

namespace p18dis {
namespace {

// gpasm's operators for the bytes of an address, in the order of AddressByte.
constexpr std::array<std::string_view, 3> kAddressByteOperators = {"UPPER", "HIGH", "LOW"};

}  // namespace

const RuntimeFacts* RuntimeCalled(const Program& program, std::size_t item) {
  const Instruction& instruction = program.items[item].instruction;
  const Flow flow = instruction.FlowOf();
  if (flow != Flow::Calls && flow != Flow::Jumps) return nullptr;
  const std::optional<std::int32_t> target = instruction.Target();
  // A negative target must not reach the cast to an unsigned word address; one the labels do not
  // contain ends here.
  if (!target || !program.labelled.ContainsTarget(*target)) return nullptr;
  return program.RuntimeAt(WordAddress(static_cast<std::uint32_t>(*target)));
}

CodeLines::CodeLines(const Program& program) : program_(program), spelling_(program) {
  // Pushed in the order of OpcodeRows(), since WriteInstruction indexes this table by RowIndex().
  for (const OpcodeRow& row : OpcodeRows()) mnemonics_.push_back(ShortText::Of(row.mnemonic));
}

char* CodeLines::WriteInstruction(char* out, std::size_t item) {
  const Instruction& instruction = program_.items[item].instruction;
  out = mnemonics_[instruction.RowIndex()].WriteTo(out);
  // A banked operand of a known bank is spelt by its address there, which its operands alone do not tell.
  if (instruction.ValueOf(OperandKind::Access) == 1 && program_.BankOf(item)) {
    // Bypasses the kept texts: the same operands in another bank would be spelt differently.
    out = WriteOperandsText(out, instruction, SourceSpelling(program_, item));
  } else {
    out = WriteOperandsKept(out, instruction);
  }
  const std::optional<std::int32_t> target = instruction.Target();
  if (const RuntimeFacts* runtime = RuntimeCalled(program_, item)) {
    return WriteText(WriteText(out, "\t; "), runtime->name);
  }
  if (!target || program_.labelled.ContainsTarget(*target)) return out;
  if (*target < 0) return WriteText(out, "\t; to below address 0");
  const WordAddress word(static_cast<std::uint32_t>(*target));
  // Targets count words but are shown in bytes: word 91h reads 0122h.
  out = WriteText(WriteHex(WriteText(out, "\t; to "), ByteAddressOf(word).Value(), 4), "h");
  if (ProgramWord(*target) && program_.Defines(word)) return WriteText(out, ", within an instruction");
  return WriteText(out, ", outside the image");
}

char* CodeLines::WriteAddressLoad(char* out, const Instruction& instruction, const AddressLoad& load) {
  out = WriteMnemonic(out, instruction.Row());
  out = WriteText(out, kAddressByteOperators[static_cast<std::size_t>(load.byte)]);
  *out++ = '(';
  out = WriteDataLabel(out, program_, load.target);
  *out++ = ')';
  return out;
}

char* CodeLines::WriteOperandsKept(char* out, const Instruction& instruction) {
  // The text is spelt straight into `out` and then copied to its place, so the first use writes
  // the same as later ones. Operands without a place, or marked too long, are spelt anew each
  // time.
  KeptText* kept = operandTexts_.PlaceOf(instruction);
  if (!kept || kept->text.length == KeptText::kTooLong) return WriteOperandsText(out, instruction, spelling_);
  if (kept->text.length != KeptText::kUnwritten) return kept->text.WriteTo(out);
  char* end = WriteOperandsText(out, instruction, spelling_);
  const std::string_view text(out, static_cast<std::size_t>(end - out));
  if (ShortText::Fits(text)) kept->text = ShortText::Of(text);
  else kept->text.length = KeptText::kTooLong;
  return end;
}

}  // namespace p18dis
