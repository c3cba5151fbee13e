// Program memory in a source: each item at its address, under its notes,
// with its label; a blank line after each run of code.
#pragma once

#include <vector>

#include "model/program.h"
#include "source/source_lines.h"
#include "source/write_source.h"

namespace p18dis {

// Notes each item's line in `addressLines`, unless it is null.
void WriteProgramMemory(const Program& program, SourceLines& lines, std::vector<AddressLine>* addressLines);

}  // namespace p18dis
