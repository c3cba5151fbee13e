#include "decoder/decode_word.h"

#include "decoder/opcode_table.h"
#include "decoder/text_format.h"
#include "decoder/word_text.h"

namespace p18dis {
namespace {

char* WriteFirstWordText(char* out, const OpcodeRow& row, std::uint16_t word, std::int32_t currentAddress) {
  return WriteOperands(WriteMnemonic(out, row), row, word, currentAddress);
}

}  // namespace

std::string DecodeWord(std::uint16_t word, DecoderState& state) {
  if (state.Pending) {
    std::string text = TextOf(WriteSecondWordText, word, state);
    state.ClearPending();
    return text;
  }
  const OpcodeRow& row = FindOpcode(word);
  std::string text = TextOf(WriteFirstWordText, row, word, state.CurrentAddress);
  StartSecondWord(row, word, state);
  return text;
}

}  // namespace p18dis
