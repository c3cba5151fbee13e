#include "decoder/decode_word.h"

#include "decoder/operand_formatters.h"
#include "decoder/register_names.h"
#include "decoder/text_format.h"

namespace p18dis {

std::string OperandText(Operands operands, std::uint16_t word, std::int32_t currentAddress) {
  switch (operands) {
    case Operands::FastFlag: return FastText(word, 1);
    case Operands::Literal: return LiteralText(word);
    case Operands::FileAccess: return RegisterName(word) + AccessSuffix(word);
    case Operands::FileDestinationAccess: return RegisterName(word) + DestinationSuffix(word) + AccessSuffix(word);
    case Operands::FileBitAccess: return RegisterName(word) + "," + BitName(word) + AccessSuffix(word);
    case Operands::MovffSource: return LongRegisterName(word & 0xFFF);
    case Operands::LongJumpLabel: return "L_";
    case Operands::LongBranch: return LongBranchTarget(word, currentAddress);
    case Operands::ShortBranch: return ShortBranchTarget(word, currentAddress);
    case Operands::LfsrPrefix:
    case Operands::None:
    case Operands::RawWord: break;
  }
  return {};
}

std::string FirstWordText(const OpcodeRow& row, std::uint16_t word, std::int32_t currentAddress) {
  if (row.operands == Operands::RawWord) return RawWordText(word, row.comment);
  if (row.operands == Operands::None) return std::string(row.mnemonic);
  return std::string(row.mnemonic) + "\t" + OperandText(row.operands, word, currentAddress);
}

void StartSecondWord(const OpcodeRow& row, std::uint16_t word, DecoderState& state) {
  const StateChange& change = row.change;
  if (!change.startsTwoWord) return;
  state.Pending = true;
  state.PendingKind = change.awaits;
  if (change.savesWord) state.SavedWord = word;
  state.FastPending = change.fast;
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

std::string DecodeWord(std::uint16_t word, DecoderState& state) {
  if (state.Pending) {
    std::string text = TextOf(WriteSecondWordText, word, state);
    state.ClearPending();
    return text;
  }
  const OpcodeRow& row = FindOpcode(word);
  std::string text = FirstWordText(row, word, state.CurrentAddress);
  StartSecondWord(row, word, state);
  return text;
}

}  // namespace p18dis
