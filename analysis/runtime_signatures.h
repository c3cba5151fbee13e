// The compilers' runtime routines that p18dis knows by their shape: a row
// per routine and compiler version, derived from builds whose linker maps
// name the routine (see routine_shape.h, and p18dis-routine-shape, which
// prints a routine's shape to write a row from).
#pragma once

#include <span>
#include <string_view>

#include "model/runtime_routine.h"

namespace p18dis {

struct RuntimeSignature {
  RuntimeFacts facts;
  // Its shape, where '?' in an operand stands for any value: what the
  // build decides (a table's address, the part's RAM size) rather than the routine.
  std::string_view shape;
  // It walks C18's table of initialised data, whose address it loads first.
  bool readsInitTable = false;
};

std::span<const RuntimeSignature> RuntimeSignatures();

// The start-up routines, known by their place rather than their shape.
inline constexpr RuntimeFacts kC18Entry = {&kC18, "_entry", "the reset vector's jump to the start-up"};
inline constexpr RuntimeFacts kC18StartUp = {
    &kC18, "_startup", "the start-up: sets the software stack, copies the initialised data, then calls main for ever"};
inline constexpr RuntimeFacts kC18Init = {&kC18, "__init", "an empty routine that the start-up calls before main"};
inline constexpr RuntimeFacts kXc8StartUp = {
    &kXc8, "__initialization and start_initialization",
    "the start-up: copies the initialised data into RAM and clears the rest, then jumps to main"};

// Whether `shape` is the shape `signature` writes, '?' standing for any operand.
bool ShapeMatches(std::string_view signature, std::string_view shape);

}  // namespace p18dis
