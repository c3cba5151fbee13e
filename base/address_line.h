// Where a stretch of memory stands in a form's text, for a view that goes
// to an address, or finds the address of a line, without reading its text.
#pragma once

#include <cstddef>

#include "base/address.h"

namespace p18dis {

// The bytes from `start` up to `end` (not included), written by line
// `line` of the text, counted from 0.
struct AddressLine {
  ByteAddress start;
  ByteAddress end;
  std::size_t line;
};

}  // namespace p18dis
