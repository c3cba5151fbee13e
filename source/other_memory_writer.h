// The bytes beyond program memory in a source, region by region, run by
// run, with the configuration in its place among them.
#pragma once

#include "model/program.h"
#include "source/listed_part.h"
#include "source/source_lines.h"

namespace p18dis {

void WriteOtherMemory(const Program& program, const ListedPart& listed, SourceLines& lines);

}  // namespace p18dis
