// The part a source names on its LIST line: the part itself where gpasm
// knows it, else a classic part with program memory enough that stands in
// for it; and where gpasm, for that part, takes bytes one at a time beyond
// program memory.
#pragma once

#include <string>

#include "base/address.h"
#include "model/program.h"

namespace p18dis {

struct ListedPart {
  std::string name;
  bool standsIn;  // for the program's part, which gpasm does not know
  // Where gpasm takes a lone byte (ORG at an odd address) for a stand-in:
  // its configuration, and nowhere else.
  ByteAddress configurationFirst;
  ByteAddress configurationLast;

  // Whether gpasm takes the byte at `address`, beyond program memory, on
  // its own, in a region `width` keeps; else the source writes whole words.
  bool TakesBytesAt(ByteAddress address, RegionWidth width) const;
};

ListedPart ListedPartOf(const Program& program);

}  // namespace p18dis
