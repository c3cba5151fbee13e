#include "decoder/decode_word.h"

#include "base/text_format.h"
#include "decoder/instruction_text.h"
#include "decoder/pending_instruction.h"

namespace p18dis {
namespace {

char* WriteFirstWordText(char* out, const Instruction& instruction) {
  return WriteFirstWordOperands(WriteMnemonic(out, instruction.Row()), instruction, ListingSpelling());
}

}  // namespace

std::string DecodeWord(std::uint16_t word, DecoderState& state, InstructionSet set) {
  if (state.Pending) {
    const std::size_t index = PendingWordIndex(state.PendingKind);
    std::string text = TextOf(
        [&](char* out, const Instruction& instruction) {
          return WriteLaterWordText(out, instruction, index, ListingSpelling());
        },
        PendingInstruction(state, word));
    FinishPendingWord(word, state);
    return text;
  }
  const OpcodeRow& row = FindOpcode(word, set);
  std::string text = TextOf(WriteFirstWordText, Instruction(row, word, 0, state.CurrentWord()));
  StartSecondWord(row, word, state);
  return text;
}

}  // namespace p18dis
