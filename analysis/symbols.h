// The pass that names what the instructions use: W, F, A, BANKED and the
// other operand symbols, and the part's registers and bits.
#pragma once

#include "model/program.h"

namespace p18dis {

// Fills `program.symbols` from the instructions of `program.items`.
void NameTheSymbols(Program& program);

}  // namespace p18dis
