// What the program model knows of the part a firmware image was built
// for: its name, its core and memory, where its access bank divides, and
// the names of its registers, bits, configuration settings and interrupts,
// from gputils' device data, or from a device pack where gputils has none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/instruction.h"
#include "decoder/instruction_set.h"
#include "parts/family.h"
#include "parts/memory_regions.h"

namespace p18dis {

struct PackPart;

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
  ByteAddress address;
  std::string_view name;  // CONFIG1L
  // The byte's default: what gpasm writes there once CONFIG is used, each
  // setting's bits as set and every other bit as here; for a part a pack
  // describes, the pack's default.
  std::uint8_t defaultValue;
  std::vector<ConfigurationSetting> settings;

  // The bits that no setting covers.
  std::uint8_t UnsetBits() const;
};

// An interrupt of the vectored interrupt controller, as a pack names it.
struct InterruptName {
  std::string_view name;         // U1RX
  std::string_view description;  // UART1 Receive Interrupt
};

class Part {
 public:
  // The part called `name` (as 18F4550) in the device table, if it is there.
  static std::optional<Part> WithDeviceData(std::string_view name);
  // The part called `name` (as 18F57Q43), as `pack`'s device file describes it.
  static Part FromPack(std::string name, const PackPart& pack);
  // A PIC18 part the device table lacks, named as given.
  static Part WithoutDeviceData(std::string name);

  const std::string& Name() const { return name_; }
  // Whether its registers, bits and configuration have names: from gputils or a pack.
  bool HasDeviceData() const { return facts_ != nullptr; }
  // Whether its names come from gputils, whose CONFIG settings gpasm writes.
  bool NamedByGputils() const;
  // The pack that names its registers ("PIC18F-Q_DFP 1.28.451"), empty for
  // a device file named alone; and the device file, empty for a part
  // gputils describes, or none does.
  const std::string& Pack() const;
  const std::string& PackFile() const;
  const Family& FamilyOfPart() const { return family_; }
  // The instructions its core runs, with the extended set or without.
  InstructionSet Instructions(bool extended) const { return family_.Instructions(extended); }

  // The data address that file operand `file` with access bit `access`
  // names, when it is certain: through the access bank, whose file
  // addresses from the split on reach the registers' page. Without device
  // data or a family's split, only the offsets every PIC18 keeps for its
  // registers are certain.
  std::optional<std::uint32_t> FileAddress(std::uint32_t file, std::uint32_t access) const {
    if (access != 0) return std::nullopt;
    if (file >= accessSplit_) return family_.registerPage + file;
    if (!splitKnown_) return std::nullopt;
    return family_.accessRam + file;
  }
  // Whether `dataAddress` lies among the special function registers that the access bank reaches.
  bool IsAccessRegister(std::uint32_t dataAddress) const;
  // The register at `dataAddress`, if the part names it.
  std::optional<std::string_view> RegisterName(std::uint32_t dataAddress) const;
  // The other names of the register at `dataAddress`, as older code knows it: none but from a pack.
  std::span<const std::string> RegisterAliases(std::uint32_t dataAddress) const;
  // Bit `bit` of the register at `dataAddress`, if the part names it.
  std::optional<std::string_view> BitName(std::uint32_t dataAddress, std::uint32_t bit) const;
  // The interrupt of vector `number`, where a pack names it.
  std::optional<InterruptName> Interrupt(std::uint32_t number) const;

  // The configuration bytes that have settings, in address order; none without device data.
  std::span<const ConfigurationByte> ConfigurationBytes() const;
  // The configuration byte with settings at byte address `address`, or null.
  const ConfigurationByte* ConfigurationByteAt(ByteAddress address) const;
  // The configuration byte's name at byte address `address` (CONFIG1H, or
  // CONFIG2 where the family numbers its bytes), if there is one.
  std::optional<std::string> ConfigurationRegister(ByteAddress address) const;
  // The byte addresses of the configuration, which on some parts lie at the top of program memory.
  ByteAddress ConfigurationFirst() const;
  ByteAddress ConfigurationLast() const;
  // Whether the part has the extended instruction set, which the XINST setting turns on.
  bool HasExtendedInstructions() const;
  // The bits of its bank select register, BSR: 4 on the parts gputils
  // describes, 16 banks of 256 bytes; 6 on the newer core.
  std::uint32_t BankBits() const { return family_.BankBits(); }
  // Where its data addresses end: past the last bank.
  std::uint32_t DataEnd() const { return 1u << (8 + BankBits()); }
  // What lies beyond its program memory.
  std::span<const MemoryRegion> Regions() const { return family_.regions; }
  // Where its program memory ends, where its device data tells.
  std::optional<ByteAddress> ProgramEnd() const;

 private:
  struct Facts;
  Part(std::string name, std::shared_ptr<const Facts> facts, const Family& family,
       std::optional<std::uint32_t> accessSplit);

  // The core's register at data address `dataAddress`, if one is there.
  std::optional<std::string_view> CoreRegisterName(std::uint32_t dataAddress) const;

  std::string name_;
  std::shared_ptr<const Facts> facts_;  // null without device data
  // Its family's facts, or those its pack gives in their place.
  Family family_;
  // Asked of every operand, so kept at hand: the access bank's split, or
  // the lowest offset of the registers every PIC18 keeps where it is not known.
  std::uint32_t accessSplit_;
  bool splitKnown_;
};

// The name of the XINST setting, which turns the extended instruction set on.
inline constexpr std::string_view kExtendedInstructionSetting = "XINST";

}  // namespace p18dis
