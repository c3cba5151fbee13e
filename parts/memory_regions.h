// PIC18 memory beyond the program memory, by byte address: what each
// stretch holds and whether it is kept a byte or a word at a time, for the
// classic parts and for the families that keep their ID locations and
// EEPROM elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/address.h"

namespace p18dis {

enum class RegionWidth : std::uint8_t {
  Words,  // two bytes to a word, as program memory
  Bytes,  // a byte at each address
};

struct MemoryRegion {
  ByteAddress first;
  ByteAddress last;
  std::string_view name;
  RegionWidth width;
};

inline constexpr std::string_view kIdLocations = "ID locations";
inline constexpr std::string_view kOtherData = "Other data";
inline constexpr std::string_view kDeviceId = "Device ID";
inline constexpr std::string_view kEepromData = "EEPROM data";

// In address order, from the end of program memory to the end of the
// address space; the configuration, wherever a part keeps it, is apart.
inline constexpr std::array kClassicRegions = std::to_array<MemoryRegion>({
    {ByteAddress(0x200000), ByteAddress(0x200007), kIdLocations, RegionWidth::Bytes},
    {ByteAddress(0x200008), ByteAddress(0x3FFFFD), kOtherData, RegionWidth::Words},
    {ByteAddress(0x3FFFFE), ByteAddress(0x3FFFFF), kDeviceId, RegionWidth::Words},
    {ByteAddress(0x400000), ByteAddress(0xEFFFFF), kOtherData, RegionWidth::Words},
    {ByteAddress(0xF00000), ByteAddress(0xFFFFFF), kEepromData, RegionWidth::Bytes},
    {ByteAddress(0x1000000), ByteAddress(0xFFFFFFFF), kOtherData, RegionWidth::Words},
});

// The regions of a newer family: `idLast` ends its ID locations (from
// 200000h on), its EEPROM spans `eepromFirst` to `eepromLast`, and the
// device ID and revision ID stand at 3FFFFCh.
constexpr std::array<MemoryRegion, 6> NewerRegions(ByteAddress idLast, ByteAddress eepromFirst,
                                                   ByteAddress eepromLast) {
  return {{
      {ByteAddress(0x200000), idLast, kIdLocations, RegionWidth::Bytes},
      {idLast + 1, eepromFirst - 1, kOtherData, RegionWidth::Words},
      {eepromFirst, eepromLast, kEepromData, RegionWidth::Bytes},
      {eepromLast + 1, ByteAddress(0x3FFFFB), kOtherData, RegionWidth::Words},
      {ByteAddress(0x3FFFFC), ByteAddress(0x3FFFFF), kDeviceId, RegionWidth::Words},
      {ByteAddress(0x400000), ByteAddress(0xFFFFFFFF), kOtherData, RegionWidth::Words},
  }};
}

// `named` (regions beyond program memory, in address order, apart from one
// another) with the stretches before, between and after them as other
// data, so that they reach from the end of program memory to the end of
// the address space.
std::vector<MemoryRegion> TiledRegions(const std::vector<MemoryRegion>& named);

// The region of `regions` that holds `address`, beyond program memory.
constexpr const MemoryRegion& RegionOf(std::span<const MemoryRegion> regions, ByteAddress address) {
  for (const MemoryRegion& region : regions) {
    if (address <= region.last) return region;
  }
  return regions.back();
}

}  // namespace p18dis
