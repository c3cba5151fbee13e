// A flow reading of the program model: which items the program runs,
// starting from its reset and interrupt vectors and following every branch,
// call, jump and skip, and the entries of computed jump tables.
#pragma once

#include <vector>

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// The vectors of the reset and the two interrupts, as word addresses from
// the start of the program: byte addresses 0, 8h and 18h.
inline constexpr std::uint32_t kVectors[] = {0x0, 0x4, 0xC};

// Where the vectors of `items` (in address order) stand: at 0, or for an
// image with nothing at address 0, an application linked above a
// bootloader, at its lowest address.
std::uint32_t VectorBase(const std::vector<ProgramItem>& items);

// Marks `reached` on every item of `items` that the flow from the vectors
// reaches, and `entry` on the vectors, those the flow calls, and those it
// calls or jumps to through constants loaded in straight-line code; items
// of a table of jumps or returns after a computed jump are `tableEntry`.
// `targets` marks the word addresses that instructions branch to. Returns
// the constants the reached code loads.
ConstantLoads ReadTheFlow(std::vector<ProgramItem>& items, const WordSet& targets);

}  // namespace p18dis
