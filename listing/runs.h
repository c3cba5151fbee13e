// Runs of code as a reader takes them: a run ends where the flow ends
// (GOTO, BRA, RETURN, RETFIE, RETLW), but a table of such entries is one
// run; comments name a referrer by the label at or before it in its run.
#pragma once

#include <cstddef>
#include <vector>

#include "listing/program.h"

namespace p18dis {

// Whether item `index` of `items` is where the flow ends: GOTO, BRA or a
// return that no skip before it may pass over.
bool EndsTheFlow(const std::vector<ProgramItem>& items, std::size_t index);
// Whether item `index` of `items` ends a run of code: a blank line follows it.
bool EndsRun(const std::vector<ProgramItem>& items, std::size_t index);
// Whether item `index` starts one: after a gap, a run's end or data, or as a routine's entry.
bool StartsRun(const std::vector<ProgramItem>& items, std::size_t index);

// Fills `program.references` (by target, then referrer), each named by the
// label at or before its referrer in the referrer's run, labelling the
// run's start where no label stands there yet; labels every entry too.
// `program.labelled` holds the targets of references already.
void NameTheReferrers(Program& program);

}  // namespace p18dis
