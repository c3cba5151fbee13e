// Code that no flow from the vectors reaches, but that reads as code: a
// routine called through a pointer that the flow did not follow, or dead.
// A stretch that decodes as a routine (instructions only, its branches
// landing where instructions start, its flow ending in a return or a jump,
// or running into code) is taken for code, and so is all that it runs.
#pragma once

#include <vector>

#include "analysis/viability.h"
#include "model/program.h"

namespace p18dis {

// Marks `probable` on such code; `viable` says which items could be code.
// Code starts at `routines` (a table of routines' addresses holds them),
// and at those of `pointed` (addresses the code stores) that start a
// routine of their own.
void FindProbableCode(Program& program, const Viability& viable, const std::vector<WordAddress>& routines,
                      const std::vector<WordAddress>& pointed);

}  // namespace p18dis
