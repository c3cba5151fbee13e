// PIC18 memory beyond the program memory, by byte address: what each
// stretch holds and whether it is kept a byte or a word at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace p18dis {

enum class RegionWidth : std::uint8_t {
  Words,  // two bytes to a word, as program memory
  Bytes,  // a byte at each address
};

struct MemoryRegion {
  std::uint32_t first;
  std::uint32_t last;
  std::string_view name;
  RegionWidth width;
};

// In address order, from the end of program memory to the end of the
// address space; the configuration, wherever a part keeps it, is apart.
inline constexpr std::array kMemoryRegions = std::to_array<MemoryRegion>({
    {0x200000, 0x200007, "ID locations", RegionWidth::Bytes},
    {0x200008, 0x3FFFFD, "Other data", RegionWidth::Words},
    {0x3FFFFE, 0x3FFFFF, "Device ID", RegionWidth::Words},
    {0x400000, 0xEFFFFF, "Other data", RegionWidth::Words},
    {0xF00000, 0xFFFFFF, "EEPROM data", RegionWidth::Bytes},
    {0x1000000, 0xFFFFFFFF, "Other data", RegionWidth::Words},
});

// The region that holds `address`, beyond program memory.
constexpr const MemoryRegion& RegionOf(std::uint32_t address) {
  for (const MemoryRegion& region : kMemoryRegions) {
    if (address <= region.last) return region;
  }
  return kMemoryRegions.back();
}

}  // namespace p18dis
