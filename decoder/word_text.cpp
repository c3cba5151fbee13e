#include "decoder/word_text.h"

#include "decoder/operand_formatters.h"
#include "decoder/register_names.h"
#include "decoder/text_format.h"

namespace p18dis {

static_assert(kRawWordTextWithoutComment + kLongestComment <= kLongestText,
              "a word that is no instruction, with the longest comment, must fit the room of one text");

char* WriteMnemonic(char* out, const OpcodeRow& row) {
  out = WriteText(out, row.mnemonic);
  if (FactsOf(row.operands).tabAfterMnemonic) *out++ = '\t';
  return out;
}

char* WriteOperands(char* out, const OpcodeRow& row, std::uint16_t word, std::int32_t currentAddress) {
  switch (row.operands) {
    case Operands::None:
    case Operands::LfsrPrefix: return out;
    case Operands::FastFlag: return WriteText(out, FastText(word, 1));
    case Operands::Literal: return WriteText(out, LiteralText(word));
    case Operands::FileAccess: return WriteText(WriteText(out, RegisterName(word)), AccessSuffix(word));
    case Operands::FileDestinationAccess:
      out = WriteText(out, RegisterName(word));
      return WriteText(WriteText(out, DestinationSuffix(word)), AccessSuffix(word));
    case Operands::FileBitAccess:
      out = WriteText(out, RegisterName(word));
      *out++ = ',';
      return WriteText(WriteText(out, BitName(word)), AccessSuffix(word));
    case Operands::MovffSource: return WriteLongRegisterName(out, word & 0xFFF);
    case Operands::LongJumpLabel: return WriteText(out, "L_");
    case Operands::LongBranch:
    case Operands::ShortBranch:
      return WriteBranchTarget(out, currentAddress, BranchOffset(word, FactsOf(row.operands).offsetBits));
    case Operands::RawWord: return WriteRawWordText(out, word, row.comment);
  }
  return out;
}

char* WriteSecondWordText(char* out, std::uint16_t word, const DecoderState& state) {
  switch (state.PendingKind) {
    case SecondWord::PendingMovffDestination:
      *out++ = ',';
      out = WriteLongRegisterName(out, word & 0xFFF);
      break;
    case SecondWord::PendingLongTarget: out = WriteLongJumpTarget(out, word, state.SavedWord); break;
    case SecondWord::PendingLfsrLiteral: out = WriteLfsrOperands(out, state.SavedWord, word); break;
  }
  // The FAST flag of CALL is bit 8 of its first word; the comma stands either way.
  if (state.FastPending) {
    *out++ = ',';
    out = WriteText(out, FastText(state.SavedWord, 0x100));
  }
  return out;
}

}  // namespace p18dis
