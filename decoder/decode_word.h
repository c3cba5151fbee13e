// Turns one 16-bit program word into the assembler text of the PIC18
// instruction it encodes, given the state left by the words before it.
#pragma once

#include <cstdint>
#include <string>

#include "decoder/decoder_state.h"
#include "decoder/opcode_table.h"

namespace p18dis {

// The text for `word`. The first word of MOVFF, LFSR, GOTO or CALL returns
// only the first part and marks `state` pending; the next word, whatever its
// value, completes it. Never fails: every word yields text.
std::string DecodeWord(std::uint16_t word, DecoderState& state);

// The text of `word` as a first or only word of the instruction `row`.
std::string FirstWordText(const OpcodeRow& row, std::uint16_t word, std::int32_t currentAddress);

// The operands of `word` written as `operands` asks, without the tab that
// separates them from the mnemonic.
std::string OperandText(Operands operands, std::uint16_t word, std::int32_t currentAddress);

// Marks `state` pending when `word`, of the instruction `row`, starts a two-word instruction.
void StartSecondWord(const OpcodeRow& row, std::uint16_t word, DecoderState& state);

// Writes the text of `word` as the second word of the instruction pending
// in `state`; the caller then clears the pending state.
char* WriteSecondWordText(char* out, std::uint16_t word, const DecoderState& state);

}  // namespace p18dis
