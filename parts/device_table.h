// The device table: what gputils' device data says of every PIC18 part it
// describes, gathered at build time into rows that share their names. The
// rows are generated (see tools/device_table_generator.cpp); this header is their
// layout.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace p18dis::device_table {

// Names are kept once, in one pool, and referred to by number.
using NameId = std::uint16_t;
inline constexpr NameId kNoName = 0xFFFF;
inline constexpr std::uint16_t kNoBits = 0xFFFF;

struct RegisterRow {
  std::uint16_t address;  // data address
  NameId name;
  std::uint16_t bits;  // the row of its bit names in Table::bits, or kNoBits
};

struct BitRow {
  std::array<NameId, 8> names;  // by bit number; kNoName where the header names none
};

struct OptionRow {
  NameId name;
  std::uint8_t value;
};

// A setting of a configuration byte (FOSC) and the values it takes.
struct SettingRow {
  NameId name;
  std::uint8_t mask;  // the bits its values use
  std::uint16_t firstOption;
  std::uint16_t options;
};

struct ConfigurationByteRow {
  std::uint32_t address;
  std::uint8_t gpasmValue;  // what gpasm writes when CONFIG sets nothing in the byte
  std::uint16_t firstSetting;
  std::uint8_t settings;
};

struct DeviceRow {
  NameId name;  // as 18F4550
  std::uint32_t programBytes;
  std::uint16_t accessSplit;
  std::uint32_t configurationFirst;  // the configuration's byte addresses, or both 0
  std::uint32_t configurationLast;
  std::uint32_t firstRegister;
  std::uint16_t registers;
  std::uint32_t firstConfigurationByte;
  std::uint8_t configurationBytes;
};

// A register at the same access-bank offset, by the same name, on every
// PIC18: the core's (STATUS, the FSRs, WREG, BSR, the table pointer, PCL,
// the stack).
struct CoreRegisterRow {
  std::uint8_t offset;  // in the access bank
  NameId name;
};

struct Table {
  std::string_view names;  // each name followed by a NUL
  std::span<const std::uint32_t> nameStarts;
  std::span<const RegisterRow> registers;
  std::span<const BitRow> bits;
  std::span<const OptionRow> options;
  std::span<const SettingRow> settings;
  std::span<const ConfigurationByteRow> configurationBytes;
  std::span<const DeviceRow> devices;  // by name
  // Parts gpasm knows that are no PIC18, and PIC18 parts it knows without
  // device data, as 16F84A.
  std::span<const NameId> otherClassParts;
  std::span<const NameId> partsWithoutData;
  std::span<const CoreRegisterRow> coreRegisters;  // by offset

  std::string_view Name(NameId id) const {
    return names.substr(nameStarts[id], nameStarts[id + 1] - nameStarts[id] - 1);
  }
};

const Table& Devices();

}  // namespace p18dis::device_table
