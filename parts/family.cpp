#include "parts/family.h"

#include <array>

namespace p18dis {
namespace {

// The memory beyond program memory, from the families' program memory maps.
// PIC18F24/25Q10 and PIC18F26/45/46Q10 data sheets, Program Memory Map:
// User IDs 200000h-2000FFh, Data EEPROM from 310000h (1 KB at most).
constexpr auto kQ10Regions = NewerRegions(ByteAddress(0x2000FF), ByteAddress(0x310000), ByteAddress(0x3103FF));
// The 18F25K83's XC8 build (../shared/ground-truth, its map): ID
// locations up to 20000Fh, EEDATA 310000h-3103FFh.
constexpr auto kK42Regions = NewerRegions(ByteAddress(0x20000F), ByteAddress(0x310000), ByteAddress(0x3103FF));
// PIC18F27/47/57Q43, PIC18Fx4/x5/x6Q40, Q41, Q20 and Q24 data sheets,
// Program Memory Map: User IDs 200000h-20003Fh, Data EEPROM from 380000h
// (1 KB at most, on the Q43).
constexpr auto kQ43Regions = NewerRegions(ByteAddress(0x20003F), ByteAddress(0x380000), ByteAddress(0x3803FF));

constexpr Family kClassic{.suffix = ""};

// The newer core's access bank: offsets 00h-5Fh are RAM, 60h-FFh the
// registers' page (PIC18F24/25Q10 Data Memory Map; the Q20, Q24 and Q84
// data sheets' Data Memory Map: the Virtual Access Bank, access RAM at
// 500h and the fast SFRs at 460h-4FFh).
constexpr std::uint32_t kSplit = 0x60;

constexpr Family Classic(std::string_view suffix, std::span<const MemoryRegion> regions) {
  // The K40 and Q10 keep the classic core: 75 instructions and the
  // extended eight, the vectors at 0008h and 0018h, a 4-bit BSR.
  return {.suffix = suffix,
          .accessSplit = kSplit,
          .configurationLast = ByteAddress(0x30000B),  // Configuration Words (6 Words)
          .regions = regions};
}

constexpr Family K42(std::string_view suffix) {
  // SFRs at 3F60h-3FFFh and IVTBASE at 3FD5h, as the 18F25K83 build's map
  // names them; configuration bytes 300000h-300009h, CONFIG1L to CONFIG5H.
  return {.suffix = suffix,
          .enhancedCore = true,
          .registerPage = 0x3F00,
          .accessSplit = kSplit,
          .configurationLast = ByteAddress(0x300009),
          .vectorBaseRegister = 0x3FD5,
          .regions = kK42Regions};
}

constexpr Family Q(std::string_view suffix, std::uint32_t configurationLast, std::uint32_t vectorBaseRegister) {
  // Configuration Bytes from 300000h, each CONFIGn (Q43 data sheet,
  // Program Memory Map and 8.5 Register Definitions: Configuration Settings).
  return {.suffix = suffix,
          .enhancedCore = true,
          .registerPage = 0x400,
          .accessSplit = kSplit,
          .accessRam = 0x500,
          .configurationLast = ByteAddress(configurationLast),
          .configurationNaming = ConfigurationNaming::Numbered,
          .vectorBaseRegister = vectorBaseRegister,
          .regions = kQ43Regions};
}

constexpr std::array kFamilies = std::to_array<Family>({
    Classic("K40", kQ10Regions),  // the Q10's memory, as its K40 twin
    Classic("Q10", kQ10Regions),
    K42("K42"),
    K42("K83"),
    // IVTBASE: 466h in the Q20 data sheet (11.13.3), 45Dh in the Q84's
    // (11.13.3), which the Q43 and Q83 share; where no data sheet at hand
    // gives it, 0: the table is read at its default base alone.
    Q("Q20", 0x300019, 0x466),
    Q("Q24", 0x30001C, 0),
    Q("Q35", 0x300009, 0),
    Q("Q36", 0x300009, 0),
    Q("Q40", 0x300009, 0),
    Q("Q41", 0x300009, 0),
    Q("Q43", 0x300009, 0x45D),
    Q("Q71", 0x30000A, 0),  // CONFIG1 to CONFIG11
    Q("Q83", 0x300009, 0x45D),
    Q("Q84", 0x300009, 0x45D),
});

}  // namespace

const Family& FamilyOf(std::string_view name) {
  for (const Family& family : kFamilies) {
    if (name.size() > family.suffix.size() && name.ends_with(family.suffix)) return family;
  }
  return kClassic;
}

}  // namespace p18dis
