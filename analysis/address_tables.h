// Tables of routines' addresses where no code runs, as compilers keep
// them for calls through pointers: words in a row, each the byte address
// of an instruction where a routine starts.
#pragma once

#include <vector>

#include "model/program.h"

namespace p18dis {

// Marks the tables' items as data, labelled, and their routines as
// entries that the tables refer to (in `program.references`, by
// referrer); `viable` says which unreached items could be code. Returns
// the routines no code reaches yet.
std::vector<WordAddress> FindAddressTables(Program& program, const std::vector<bool>& viable);

}  // namespace p18dis
