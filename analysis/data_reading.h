// What no flow from the vectors reaches, read for what is plainly data:
// text (ASCII, or UTF-16 as USB string descriptors hold it), runs of erased
// words, and tables whose address the code loads into the table pointer.
// The rest stays instructions: code called through a pointer, or dead.
#pragma once

#include <cstddef>

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// Runs of text shorter than this are no text.
inline constexpr std::size_t kShortestText = 4;
// A stretch that reads as a whole routine is data only for text at least this long.
inline constexpr std::size_t kShortestTextInARoutine = 8;

// Gives the unreached items that are plainly data their reason; `loads`
// are the constants the reached code loads. Marks the start of each table
// in `program.dataLabelled`, and keeps in `program.addressLoads` the loads
// of their addresses that the source may write with their labels.
void ReadTheData(Program& program, const ConstantLoads& loads);

}  // namespace p18dis
