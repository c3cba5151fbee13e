// The pass over what lies beyond the program: the configuration bytes, the
// extended instruction set they may turn on, the bytes of the other
// regions of memory, and the addresses the records wrote more than once.
#pragma once

#include "hex/memory_image.h"
#include "model/program.h"

namespace p18dis {

// Fills `program.configuration`, `extendedInstructions`, `otherBytes`,
// `configurationPlace` and `overlaps` from `image`.
void ReadTheOtherMemory(const MemoryImage& image, Program& program);

}  // namespace p18dis
