// What the program model knows of the part a firmware image was built
// for: its name, where its access bank divides, and the names of its
// registers, bits and configuration settings, from gputils' device data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/instruction.h"

namespace p18dis {

// The part a source names when none is asked for and the file name names none.
inline constexpr std::string_view kDefaultProcessor = "18F452";

struct ConfigurationOption {
  std::string_view name;
  std::uint8_t value;
};

// A setting of a configuration byte, FOSC, with the values it takes.
struct ConfigurationSetting {
  std::string_view name;
  std::uint8_t mask;  // the bits its values use
  std::vector<ConfigurationOption> options;

  const ConfigurationOption* OptionOf(std::uint8_t byte) const;
};

struct ConfigurationByte {
  std::uint32_t address;
  std::string_view name;  // CONFIG1L
  // What gpasm writes there once CONFIG is used: each setting's bits as
  // set, every other bit as here.
  std::uint8_t gpasmValue;
  std::vector<ConfigurationSetting> settings;

  // The bits that no setting covers.
  std::uint8_t UnsetBits() const;
};

class Part {
 public:
  // The part called `name` (as 18F4550) in the device table, if it is there.
  static std::optional<Part> WithDeviceData(std::string_view name);
  // A PIC18 part the device table lacks, named as given.
  static Part WithoutDeviceData(std::string name);

  const std::string& Name() const { return name_; }
  bool HasDeviceData() const { return facts_ != nullptr; }

  // The data address that file operand `file` with access bit `access`
  // names, when it is certain: through the access bank, whose file
  // addresses from the split on reach the registers at F00h and up.
  std::optional<std::uint32_t> FileAddress(std::uint32_t file, std::uint32_t access) const {
    if (!accessSplit_) return std::nullopt;
    return AccessBankAddress(file, access, *accessSplit_);
  }
  // Whether `dataAddress` lies among the special function registers that the access bank reaches.
  bool IsAccessRegister(std::uint32_t dataAddress) const;
  // The register at `dataAddress`, if the part names it.
  std::optional<std::string_view> RegisterName(std::uint32_t dataAddress) const;
  // Bit `bit` of the register at `dataAddress`, if the part names it.
  std::optional<std::string_view> BitName(std::uint32_t dataAddress, std::uint32_t bit) const;

  // The configuration bytes that have settings, in address order; none without device data.
  std::span<const ConfigurationByte> ConfigurationBytes() const;
  // The configuration byte with settings at byte address `address`, or null.
  const ConfigurationByte* ConfigurationByteAt(std::uint32_t address) const;
  // The configuration byte's name at byte address `address` (CONFIG1H), if there is one.
  std::optional<std::string_view> ConfigurationRegister(std::uint32_t address) const;
  // The byte addresses of the configuration, which on some parts lie at the top of program memory.
  std::uint32_t ConfigurationFirst() const;
  std::uint32_t ConfigurationLast() const;
  // Whether the part has the extended instruction set, which the XINST setting turns on.
  bool HasExtendedInstructions() const;
  // The bits of its bank select register, BSR: 4 on the parts gputils
  // describes, 16 banks of 256 bytes.
  std::uint32_t BankBits() const { return 4; }

 private:
  struct Facts;
  Part(std::string name, std::shared_ptr<const Facts> facts, std::optional<std::uint32_t> accessSplit)
      : name_(std::move(name)), facts_(std::move(facts)), accessSplit_(accessSplit) {}

  std::string name_;
  std::shared_ptr<const Facts> facts_;        // null without device data
  std::optional<std::uint32_t> accessSplit_;  // asked of every operand, so kept at hand
};

// The name of the XINST setting, which turns the extended instruction set on.
inline constexpr std::string_view kExtendedInstructionSetting = "XINST";

}  // namespace p18dis
