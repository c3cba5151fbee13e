// The families of PIC18 parts that gputils has no device data for, told
// by the end of a part's name (18F57Q43 is a Q43), with what their data
// sheets say of their core and memory; and the classic family of the
// parts gputils describes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/address.h"
#include "decoder/instruction_set.h"
#include "parts/memory_regions.h"

namespace p18dis {

// How a family names its configuration bytes.
enum class ConfigurationNaming : std::uint8_t {
  Paired,    // two to a word, CONFIG1L and CONFIG1H
  Numbered,  // one to a number, CONFIG1, CONFIG2
};

struct Family {
  std::string_view suffix;  // the end of the parts' names, as K42; empty for the classic family
  // The newer core: MOVFFL, a 6-bit bank select and 14-bit data
  // addresses, ADDFSR, SUBFSR and CALLW in its standard set, and the
  // vectored interrupt controller.
  bool enhancedCore = false;
  // The data address of the register at access-bank offset 0 of the
  // registers' page: the access bank's offsets from its split on reach
  // this page plus the offset.
  std::uint32_t registerPage = 0xF00;
  // Where the access bank divides, and where its RAM lies; 0 for the
  // split where device data gives it.
  std::uint32_t accessSplit = 0;
  std::uint32_t accessRam = 0;
  // The last byte of the configuration (from 300000h), 0 where device data gives it.
  ByteAddress configurationLast{};
  ConfigurationNaming configurationNaming = ConfigurationNaming::Paired;
  // IVTBASEL, the low byte of the vector table's base (IVTBASEH and
  // IVTBASEU follow it); 0 where no data sheet at hand gives it.
  std::uint32_t vectorBaseRegister = 0;
  std::span<const MemoryRegion> regions = kClassicRegions;

  InstructionSet Instructions(bool extended) const { return WithExtension(enhancedCore, extended); }
  std::uint32_t BankBits() const { return enhancedCore ? 6 : 4; }
};

// The family of the part called `name` (as 18F25K83): the classic one for
// a name that ends with no family's suffix.
const Family& FamilyOf(std::string_view name);

// The byte at 300002h whose bit 3 is MVECEN, on every family with the
// vectored interrupt controller: set, as erased, it turns the vector table on.
inline constexpr ByteAddress kVectorTableSettingByte{0x300002};
inline constexpr std::uint8_t kVectorTableSettingBit = 0x08;
// IVTBASE after a reset: the high-priority vector's classic place.
inline constexpr ByteAddress kDefaultVectorBase{0x000008};

}  // namespace p18dis
