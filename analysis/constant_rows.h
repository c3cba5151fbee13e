// The rows of the instructions through which straight-line code puts a
// constant into a register, as the analyses that follow constants read them.
#pragma once

#include "decoder/opcode_table.h"

namespace p18dis {

inline const OpcodeRow& kMovlw = FindOpcode(0x0E00);
inline const OpcodeRow& kMovwf = FindOpcode(0x6E00);
inline const OpcodeRow& kClrf = FindOpcode(0x6A00);
inline const OpcodeRow& kMullw = FindOpcode(0x0D00);

}  // namespace p18dis
