// What is left where no code runs, read as data: text (ASCII, or UTF-16 as
// USB string descriptors hold it), erased words, and everything else as
// constants; and the data whose address the code loads, labelled, with the
// instructions that load it.
#pragma once

#include <cstddef>

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// Runs of text shorter than this are no text.
inline constexpr std::size_t kShortestText = 4;

// Gives every item that is neither code nor data yet its reason as data.
void ReadTheData(Program& program);

// Labels the data at the addresses `loads` holds: a table the table pointer
// is loaded with, or a pointer stored where data starts (after a string's
// end, or at a descriptor); keeps in `program.addressLoads` the loads that
// the source may write with those labels.
void LabelTheLoadedData(Program& program, const ConstantLoads& loads);

}  // namespace p18dis
