// Runs of code as a reader takes them: a run ends where the flow ends
// (GOTO, BRA, RETURN, RETFIE, RETLW, RESET), but the table of jumps or
// returns after a computed jump is one run; comments name a referrer by the
// label at or before it in its run.
#pragma once

#include <cstddef>
#include <vector>

#include "analysis/flow.h"
#include "model/program.h"

namespace p18dis {

// Marks on `items` where runs of code end (a blank line follows) and start:
// after a gap, a run's end or data, or at a routine's entry.
void MarkRuns(std::vector<ProgramItem>& items);

// An instruction, item `item` of the program, that branches, calls or jumps to `target`.
struct Jump {
  std::uint32_t item;
  WordAddress target;
};

// Fills `program.labelled`: the targets of `jumps` (by item) whose
// instructions run, and every entry; and `program.references` (by target,
// then referrer) from those jumps, each named by the label at or before
// its referrer in the referrer's run, labelling the run's start where no
// label stands there yet and a note names the referrer (the first
// kMostReferrersNamed of each target's). The items hold their runs (MarkRuns).
void NameTheReferrers(Program& program, std::vector<Jump> jumps);

}  // namespace p18dis
