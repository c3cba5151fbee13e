// The routines of a program, for a reader to find them: where each starts
// (an entry: called, a vector, an address held, or named by the reader),
// how many bytes of code run on from there before the next routine or the
// end of the code, and how many instructions call or jump to it.
#pragma once

#include <cstddef>
#include <vector>

#include "model/program.h"

namespace p18dis {

struct RoutineEntry {
  WordAddress start;
  std::size_t bytes;
  std::size_t callers;  // instructions that call, jump or branch to it
};

// In address order.
std::vector<RoutineEntry> RoutinesOf(const Program& program);

}  // namespace p18dis
