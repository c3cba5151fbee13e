// Which items no code has reached yet could be code: instructions, whose
// branches, calls and jumps land where instructions start, and whose flow
// goes on through such items to its end (a return, a jump) or into code.
#pragma once

#include <vector>

#include "model/program.h"

namespace p18dis {

// By item: whether it could be code, as far as the items around it tell.
// Code and settled data could not; neither could the start of data whose
// address the code loads.
std::vector<bool> ViableCode(const Program& program);

}  // namespace p18dis
