// Tables of routines' addresses where no code runs, as compilers keep
// them for calls through pointers: words in a row, each the byte address
// of an instruction where a routine starts, or of a USB descriptor, as a
// USB stack keeps its descriptors' addresses beside its handlers'.
#pragma once

#include <vector>

#include "analysis/viability.h"
#include "model/program.h"

namespace p18dis {

// Marks the tables' items as data, labelled, and their routines as
// entries that the tables refer to (in `program.references`, by
// referrer); `viable` says which unreached items could be code, and learns
// of the tables. Returns the routines no code reaches yet.
std::vector<WordAddress> FindAddressTables(Program& program, Viability& viable);

}  // namespace p18dis
