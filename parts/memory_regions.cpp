/*
 * Fills the gaps in a list of named regions in one pass, keeping in `next` the first address not
 * yet covered.
 */
#include "parts/memory_regions.h"

namespace p18dis {

std::vector<MemoryRegion> TiledRegions(const std::vector<MemoryRegion>& named) {
  constexpr ByteAddress kLast(0xFFFFFFFF);
  std::vector<MemoryRegion> tiled;
  ByteAddress next = kProgramMemoryEnd;
  bool full = false;
  for (const MemoryRegion& region : named) {
    if (full || region.first < next || region.last < region.first) continue;
    if (region.first > next) tiled.push_back({next, region.first - 1, kOtherData, RegionWidth::Words});
    tiled.push_back(region);
    // Past FFFFFFFFh no address is left for `next`, so `full` ends the tiling.
    full = region.last == kLast;
    next = region.last + 1;
  }
  if (!full) tiled.push_back({next, kLast, kOtherData, RegionWidth::Words});
  return tiled;
}

}  // namespace p18dis
