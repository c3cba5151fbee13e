// Turns one 16-bit program word into the assembler text of the PIC18
// instruction it encodes, given the state left by the words before it.
#pragma once

#include <cstdint>
#include <string>

#include "decoder/decoder_state.h"
#include "decoder/instruction_set.h"

namespace p18dis {

// The text for `word`, an instruction of `set`. The first word of MOVFF,
// LFSR, GOTO or CALL returns only the first part and marks `state`
// pending; the next word, whatever its value, completes it (the next two,
// MOVFFL). Never fails: every word yields text.
std::string DecodeWord(std::uint16_t word, DecoderState& state, InstructionSet set = InstructionSet::Classic);

}  // namespace p18dis
