// The vectored interrupt controller of the newer families: where its table
// stands (IVTBASE, as the start-up code sets it or after a reset), whether
// the configuration turns it on (MVECEN), and the handlers its entries name.
#pragma once

#include <optional>
#include <vector>

#include "model/program.h"

namespace p18dis {

// Whether the part has the controller and the configuration turns its
// table on; MVECEN erased (as an image without it leaves it) is on.
bool VectorTableOn(const Program& program);

// IVTBASE: the constant that straight-line code the flow reaches writes
// to IVTBASEL and IVTBASEH (and IVTBASEU, else 0), or the default, 0008h;
// straight-line code ends at a word of `targets` (something branches there).
VectorTable FindVectorBase(const Program& program, const WordSet& targets);

// Reads the table at `table.base`: words in a row, none of them code yet,
// each the address of a handler (shifted right by 2) that the image
// holds; marks them data and counts them in `table`. Returns the vectors
// by number, each at its handler (a handler inside the table is none).
std::vector<VectorEntry> ReadVectorTable(Program& program, VectorTable& table);

}  // namespace p18dis
