#include "source/listed_part.h"

#include <algorithm>

#include "parts/part_lookup.h"

namespace p18dis {
namespace {

// Where the program's memory must reach on the LIST line's part: the end
// of the part's program memory, or of the image's, if further.
ByteAddress ProgramReach(const Program& program) {
  ByteAddress reach = program.part.ProgramEnd().value_or(ByteAddress());
  if (!program.items.empty()) reach = std::max(reach, ByteAddressOf(program.items.back().End()));
  return reach;
}

}  // namespace

bool ListedPart::TakesBytesAt(ByteAddress address, RegionWidth width) const {
  if (!standsIn) return width == RegionWidth::Bytes;
  return address >= configurationFirst && address <= configurationLast;
}

ListedPart ListedPartOf(const Program& program) {
  const Part& part = program.part;
  if (GpasmKnows(part.Name())) return {part.Name(), false, part.ConfigurationFirst(), part.ConfigurationLast()};
  const std::string standIn(GpasmStandIn(ProgramReach(program)));
  const Part listed = *Part::WithDeviceData(standIn);
  return {standIn, true, listed.ConfigurationFirst(), listed.ConfigurationLast()};
}

}  // namespace p18dis
