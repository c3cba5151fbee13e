// The reader's notes taken as facts: ranges marked as data are data that
// no flow runs into; ranges marked as code are code the flow follows from;
// a named address carries a label of the reader's name, which no runtime
// routine's name stands beside.
#pragma once

#include <cstddef>
#include <span>

#include "model/program.h"

namespace p18dis {

// The items that lie wholly or in part within bytes `begin` up to `end`.
std::span<ProgramItem> ItemsWithin(Program& program, ByteAddress begin, ByteAddress end);

// After the sweep: the items of a data mark are data, which the flow stops at.
void HoldTheMarkedData(Program& program);
// Before the data is read: the marked data is read as the rest of the data is.
void ReleaseTheMarkedData(Program& program);
// After the runtime is named: each named address of code is an entry, and
// of data is labelled; the reader's name wins over a runtime routine's.
void TakeTheNames(Program& program);

}  // namespace p18dis
