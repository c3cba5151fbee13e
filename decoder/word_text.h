// The pieces of an instruction's text, as writers (see text_format.h):
// what DecodeWord joins into one text and what the listing's fast path
// looks up or writes in place. Internal to the decoder.
#pragma once

#include <cstdint>

#include "decoder/decoder_state.h"
#include "decoder/opcode_table.h"

namespace p18dis {

// The mnemonic of `row`, and the tab when its operands call for one.
char* WriteMnemonic(char* out, const OpcodeRow& row);

// The operands of `word`, a first or only word of the instruction `row`
// standing at `currentAddress`, as the row's kind of operands asks.
char* WriteOperands(char* out, const OpcodeRow& row, std::uint16_t word, std::int32_t currentAddress);

// The text of `word` as the second word of the instruction pending in
// `state`; the caller then clears the pending state.
char* WriteSecondWordText(char* out, std::uint16_t word, const DecoderState& state);

// Marks `state` pending when `word`, of the instruction `row`, starts a two-word instruction.
inline void StartSecondWord(const OpcodeRow& row, std::uint16_t word, DecoderState& state) {
  const StateChange& change = row.change;
  if (!change.startsTwoWord) return;
  state.Pending = true;
  state.PendingKind = change.awaits;
  if (change.savesWord) state.SavedWord = word;
  state.FastPending = change.fast;
}

}  // namespace p18dis
