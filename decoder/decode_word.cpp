#include "decoder/decode_word.h"

#include "decoder/instruction_text.h"
#include "decoder/pending_instruction.h"
#include "decoder/text_format.h"

namespace p18dis {
namespace {

char* WriteFirstWordText(char* out, const Instruction& instruction) {
  return WriteFirstWordOperands(WriteMnemonic(out, instruction.Row()), instruction);
}

}  // namespace

std::string DecodeWord(std::uint16_t word, DecoderState& state) {
  if (state.Pending) {
    std::string text =
        TextOf([](char* out, const Instruction& instruction) { return WriteSecondWordText(out, instruction); },
               PendingInstruction(state, word));
    state.ClearPending();
    return text;
  }
  const OpcodeRow& row = FindOpcode(word);
  std::string text = TextOf(WriteFirstWordText, Instruction(row, word, 0, state.CurrentAddress));
  StartSecondWord(row, word, state);
  return text;
}

}  // namespace p18dis
