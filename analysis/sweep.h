// The first pass: program memory cut into items in address order, each the
// instruction whose first word stands there, or data where the words would
// not assemble back to themselves.
#pragma once

#include "hex/memory_image.h"
#include "model/program.h"

namespace p18dis {

// Fills `program.items` from the program memory
// of `image`, but for the part's configuration where the part keeps it there.
void Sweep(const MemoryImage& image, Program& program);

}  // namespace p18dis
