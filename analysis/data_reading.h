// What is left where no code runs, read as data: text (ASCII, or UTF-16 as
// USB string descriptors hold it), erased words, and everything else as
// constants; and the data whose address the code loads, labelled, with the
// instructions that load it.
#pragma once

#include <cstddef>

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// Runs of text shorter than this are no text, but for a string of at
// least kShortestCountedText characters that its NUL ends or a count
// byte before it measures ("AT\r").
inline constexpr std::size_t kShortestText = 4;
inline constexpr std::size_t kShortestCountedText = 3;

// Gives every item that is neither code nor data yet its reason as data.
void ReadTheData(Program& program);

// Whether the table pointer loaded with `address` reads a table there: no
// code, nor the interrupt controller's table, which the hardware reads.
bool ReadsAsTable(const Program& program, ByteAddress address);

// Labels the data at the addresses `loads` holds: a table the table pointer
// is loaded with, or a constant pointer stored where a string or a
// descriptor starts; keeps in `program.addressLoads` the loads that
// the source may write with those labels.
void LabelTheLoadedData(Program& program, const ConstantLoads& loads);

}  // namespace p18dis
