// Program memory in a source: each item at its address, under its notes,
// with its label; a blank line after each run of code.
#pragma once

#include "model/program.h"
#include "source/source_lines.h"

namespace p18dis {

void WriteProgramMemory(const Program& program, SourceLines& lines);

}  // namespace p18dis
