// The shape of a routine: what it computes, as a line of text that stays
// the same however a compiler placed it. A runtime routine is known by its
// shape (see runtime_signatures.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "model/program.h"

namespace p18dis {

// The shape of the routine that starts at item `entry`: every instruction
// the flow from there reaches before it returns, in address order, but
// those that only steer the flow (branches, jumps, tests of STATUS, NOPs,
// MOVLB), each as "MNEMONIC operands" and all joined by ';'. RAM is named
// v0, v1, ... in the order it is first used, the access bank's special
// function registers s and their offset; call targets are left out, and
// the helpers it calls relatively (RCALL) are its own. None
// when the flow runs into data, leaves the image, jumps through PCL, or
// reaches more than `mostInstructions`.
// Whether `instruction` only steers the flow, which compilers write
// differently from build to build, and shapes leave out.
bool OnlySteers(const Instruction& instruction);
// The mnemonic of `instruction` as a shape writes it.
std::string_view ShapeMnemonic(const Instruction& instruction);

// The shape of `instruction` as the first of a routine's.
std::string InstructionShape(const Part& part, const Instruction& instruction);

std::optional<std::string> RoutineShape(const Program& program, std::size_t entry, std::size_t mostInstructions = 2048);

}  // namespace p18dis
