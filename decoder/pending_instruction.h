// How the decoder state carries a two-word instruction from its first word,
// which marks it pending, to its second, which completes it. Internal to
// the decoder.
#pragma once

#include <cstdint>

#include "decoder/decoder_state.h"
#include "decoder/instruction.h"
#include "decoder/opcode_table.h"

namespace p18dis {

// Marks `state` pending when `word`, of the instruction `row`, starts a two-word instruction.
inline void StartSecondWord(const OpcodeRow& row, std::uint16_t word, DecoderState& state) {
  const OperandFacts& facts = FactsOf(row.operands);
  if (facts.words != 2) return;
  state.Pending = true;
  state.PendingKind = facts.awaits;
  // MOVFF's second word carries the whole of what is still to be written.
  if (facts.awaits != SecondWord::PendingMovffDestination) state.SavedWord = word;
  state.FastPending = row.operands == Operands::LongCall;
}

// The instruction that `second` completes, as far as `state` tells it: all
// that its second word writes.
Instruction PendingInstruction(const DecoderState& state, std::uint16_t second);

}  // namespace p18dis
