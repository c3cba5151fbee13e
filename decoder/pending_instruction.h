// How the decoder state carries an instruction of two or three words from
// its first word, which marks it pending, to its last, which completes it.
// Internal to the decoder.
#pragma once

#include <cstdint>

#include "decoder/decoder_state.h"
#include "decoder/instruction.h"
#include "decoder/opcode_table.h"

namespace p18dis {

// Marks `state` pending when `word`, of the instruction `row`, starts an instruction of more words.
inline void StartSecondWord(const OpcodeRow& row, std::uint16_t word, DecoderState& state) {
  const OperandFacts& facts = FactsOf(row.operands);
  if (facts.words == 1) return;
  state.Pending = true;
  state.PendingKind = facts.awaits;
  // MOVFF's second word carries the whole of what is still to be written.
  if (facts.awaits != SecondWord::PendingMovffDestination) state.SavedWord = word;
  state.FastPending = row.operands == Operands::LongCall;
}

// After `word`, a word the pending instruction awaited: the state awaits
// the third word of MOVFFL, which needs the second, or nothing more.
inline void FinishPendingWord(std::uint16_t word, DecoderState& state) {
  if (state.PendingKind == SecondWord::PendingMovfflSource) {
    state.PendingKind = SecondWord::PendingMovfflDestination;
    state.SavedWord = word;
    return;
  }
  state.ClearPending();
}

// Which word of its instruction a word of `kind` is: 1, or 2 for the third.
constexpr std::size_t PendingWordIndex(SecondWord kind) { return kind == SecondWord::PendingMovfflDestination ? 2 : 1; }

// The instruction that `word` continues, as far as `state` tells it: all
// that this word writes.
Instruction PendingInstruction(const DecoderState& state, std::uint16_t word);

}  // namespace p18dis
