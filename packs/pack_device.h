// What one device file of a Microchip device pack (edc/PART.PIC, XML in
// the schema http://crownking/edc) says of a PIC18 part, as plain data:
// its registers and their bits, its configuration bytes and settings, its
// interrupts and its memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/address.h"

namespace p18dis {

inline constexpr std::size_t kBitsPerByte = 8;

struct PackRegister {
  std::uint32_t address;  // data address
  std::string name;
  std::vector<std::string> aliases;            // the other names the pack gives it, as older code knows it
  std::array<std::string, kBitsPerByte> bits;  // each bit's own name, by bit number; empty where none
};

// An option of a configuration setting: the setting's bits, in place in
// the byte, hold `value` (also in place).
struct PackOption {
  std::string name;
  std::string description;
  std::uint8_t value;
};

struct PackSetting {
  std::string name;
  std::string description;
  std::uint8_t mask;  // the setting's bits, in place in the byte
  std::vector<PackOption> options;
};

struct PackConfigurationByte {
  ByteAddress address;
  std::string name;
  std::uint8_t defaultValue;
  std::vector<PackSetting> settings;
};

struct PackInterrupt {
  std::uint32_t number;  // the vector's number, irq
  std::string name;
  std::string description;
};

// Bytes `first` to `last` of the memory beyond program memory.
struct PackRegion {
  ByteAddress first;
  ByteAddress last;
};

struct PackDevice {
  std::string name;                     // as the pack writes it: PIC18F57Q43
  std::string instructionSet;           // cpu_pic18f_v6 for the newer core
  ByteAddress programEnd;               // after the last byte of program memory
  std::vector<PackRegister> registers;  // by data address
  std::optional<PackRegion> configuration;
  std::vector<PackConfigurationByte> configurationBytes;  // by address
  std::vector<PackInterrupt> interrupts;                  // by number
  std::optional<PackRegion> idLocations;
  std::optional<PackRegion> eeprom;
  std::optional<PackRegion> deviceId;  // with the revision ID before it
  // The access bank's RAM, as data addresses from `accessRam` up to (not
  // including) `accessRamEnd`, where the pack gives it.
  std::optional<std::uint32_t> accessRam;
  std::uint32_t accessRamEnd = 0;

  // Whether the part has the newer core: MOVFFL, a 6-bit bank select, the vectored interrupts.
  bool NewerCore() const { return instructionSet == "cpu_pic18f_v6"; }
  const PackRegister* RegisterNamed(std::string_view registerName) const;
};

// Reads the device file `xml`; raises InputError, with the line of the
// fault where there is one, when it is no well-formed device file of a
// PIC18 part.
PackDevice ReadPackDevice(std::string_view xml);

}  // namespace p18dis
