// The routines of a compiler's runtime that a program holds: start-up,
// arithmetic and library code, each by the name its compiler's map gives it.
#pragma once

#include <string_view>

#include "base/address.h"

namespace p18dis {

// A compiler whose runtime p18dis knows.
struct Toolchain {
  std::string_view name;     // "MPLAB XC8": as the source's header says it
  std::string_view runtime;  // "XC8 runtime": as a routine's note says it
};
inline constexpr Toolchain kC18 = {"MPLAB C18", "C18 runtime"};
inline constexpr Toolchain kXc8 = {"MPLAB XC8", "XC8 runtime"};

struct RuntimeFacts {
  const Toolchain* toolchain;
  std::string_view name;  // as the compiler's map writes it; two names joined by " and "
  std::string_view does;  // what it does, and where its arguments live
};

struct RuntimeRoutine {
  WordAddress address;
  const RuntimeFacts* facts;

  auto operator<=>(const RuntimeRoutine& other) const { return address <=> other.address; }
  bool operator==(const RuntimeRoutine& other) const { return address == other.address; }
};

}  // namespace p18dis
