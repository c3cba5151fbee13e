// A flow reading of the program model: which items the program runs,
// starting from its reset and interrupt vectors and following every branch,
// call, jump and skip, and the entries of computed jump tables.
#pragma once

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// Fills `program.vectors`: the reset and the two interrupts at byte
// addresses 0, 8h and 18h, from 0, or for an image with nothing at address
// 0 (an application linked above a bootloader) from its lowest address.
void FindTheVectors(Program& program);

// Marks `reached` on every item that the flow from the vectors reaches, and
// `entry` on the vectors, those the flow calls, and those it calls or
// jumps to through constants loaded in straight-line code; items of a
// table of jumps or returns after a computed jump are `tableEntry`.
// `targets` marks the words that instructions branch to. Returns the
// constants the reached code loads.
ConstantLoads ReadTheFlow(Program& program, const WordSet& targets);

}  // namespace p18dis
