// The compilers' runtime in a program: the start-up, found by its place
// after the reset vector, with the initialised data it copies into RAM;
// and the library routines, known by their shape (runtime_signatures.h).
#pragma once

#include <span>

#include "analysis/runtime_signatures.h"
#include "model/program.h"

namespace p18dis {

// Names the start-up that the reset vector runs, C18's or XC8's, and reads
// the data it copies into RAM as initialised data, each row noting the RAM
// it fills. Asks only what the flow from the vectors reached.
void ReadTheStartUp(Program& program);

// Names every routine whose shape one of `signatures` alone writes, where
// no other routine has the same shape.
void NameTheRuntime(Program& program, std::span<const RuntimeSignature> signatures = RuntimeSignatures());

}  // namespace p18dis
