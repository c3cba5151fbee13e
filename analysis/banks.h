// The bank that BSR selects when each item of code runs, where the code
// makes it certain: from MOVLB (or MOVWF BSR with W known, or CLRF BSR)
// through straight-line code, and across a branch where every way in
// agrees. A call, an entry, a vector and a computed jump leave it unknown.
#pragma once

#include "model/program.h"

namespace p18dis {

// Fills `program.banks`.
void TrackTheBanks(Program& program);

}  // namespace p18dis
