/*
 * Builds a Part from the gputils device table, from a device pack or from its family alone, and
 * answers lookups on it. The two builders with data fill a Facts, which copies of the Part then
 * share unchanged; without data that pointer is null, and the lookups fall back on the family's
 * values, name the core's registers alone or find nothing. Names are kept as views, so a Facts
 * made from a pack also holds on to the pack's device. The constructor settles the access bank's
 * split, on which FileAddress and IsAccessRegister depend.
 */
#include "parts/part.h"

#include <algorithm>
#include <array>

#include "decoder/instruction.h"
#include "packs/pack_library.h"
#include "parts/device_table.h"

namespace p18dis {
namespace {

using device_table::Devices;

// The newer cores' data addresses have 14 bits.
constexpr std::uint32_t kDataAddresses = 0x4000;
// Marks a data address without a register in Facts::registerAt; the other values there are indexes
// into the list of registers.
constexpr std::uint16_t kNoRegister = 0xFFFF;

// Where PIC18 parts keep their configuration when not in program memory.
constexpr ByteAddress kConfigurationStart{0x300000};
// Configuration bytes are named by their place: two to a word, low byte first.
constexpr std::array<std::string_view, 16> kConfigurationNames = {
    "CONFIG1L", "CONFIG1H", "CONFIG2L", "CONFIG2H", "CONFIG3L", "CONFIG3H", "CONFIG4L", "CONFIG4H",
    "CONFIG5L", "CONFIG5H", "CONFIG6L", "CONFIG6H", "CONFIG7L", "CONFIG7H", "CONFIG8L", "CONFIG8H",
};
// Without device data, the configuration is the 18FXX2's: CONFIG1L to CONFIG7H.
constexpr std::uint32_t kUsualConfigurationBytes = 14;
// The access bank reaches the registers from this offset on, on every PIC18.
constexpr std::uint32_t kLargestAccessSplit = 0x80;

// The configuration byte's name at `place` from the start, as `naming` names it.
std::optional<std::string> ConfigurationName(std::uint32_t place, ConfigurationNaming naming) {
  // Numbers count from 1, so place 0 is CONFIG1 and place 3 is CONFIG4. No upper bound is tested
  // here: ConfigurationRegister has already held the address to the part's range.
  if (naming == ConfigurationNaming::Numbered) return "CONFIG" + std::to_string(place + 1);
  if (place >= kConfigurationNames.size()) return std::nullopt;
  return std::string(kConfigurationNames[place]);
}

// The device table is flat: a byte's row gives the place and number of its settings in one shared
// array, and each setting's row does the same for its options.
std::vector<ConfigurationSetting> SettingsOf(const device_table::ConfigurationByteRow& row) {
  const device_table::Table& table = Devices();
  std::vector<ConfigurationSetting> settings;
  for (const auto& setting : table.settings.subspan(row.firstSetting, row.settings)) {
    std::vector<ConfigurationOption> options;
    for (const auto& option : table.options.subspan(setting.firstOption, setting.options)) {
      options.push_back({table.Name(option.name), option.value});
    }
    settings.push_back({table.Name(setting.name), setting.mask, std::move(options)});
  }
  return settings;
}

// The names of a register and its bits.
struct RegisterNames {
  std::string_view name;
  std::array<std::string_view, 8> bits{};
  // A view of the pack register's own list, empty for a register from gputils; it lasts as long as
  // Facts::device does.
  std::span<const std::string> aliases;
};

// The regions beyond program memory that a pack names, in address order,
// with the gaps between them and after them as other data.
std::vector<MemoryRegion> RegionsOf(const PackDevice& device) {
  std::vector<MemoryRegion> named;
  if (device.idLocations)
    named.push_back({device.idLocations->first, device.idLocations->last, kIdLocations, RegionWidth::Bytes});
  if (device.eeprom) named.push_back({device.eeprom->first, device.eeprom->last, kEepromData, RegionWidth::Bytes});
  if (device.deviceId) named.push_back({device.deviceId->first, device.deviceId->last, kDeviceId, RegionWidth::Words});
  return TiledRegions(std::move(named));
}

}  // namespace

// What device data tells of one part. WithDeviceData or FromPack fills it, and from then on it is
// const behind a shared pointer, so copying a Part does not copy these tables.
struct Part::Facts {
  // An entry for each of the 4000h data addresses, so that finding a register takes one index and
  // no search.
  std::vector<std::uint16_t> registerAt = std::vector<std::uint16_t>(kDataAddresses, kNoRegister);
  std::vector<RegisterNames> registers;
  std::vector<ConfigurationByte> configuration;
  // The configuration's bytes, where the device data gives their range.
  std::optional<ByteAddress> configurationFirst;
  // Set together with configurationFirst or not at all; ConfigurationLast then turns to the
  // family.
  std::optional<ByteAddress> configurationLast;
  std::optional<ByteAddress> programEnd;
  // Interrupt searches this by halves, so it has to ascend by number; FromPack appends in the
  // pack's own order and does not sort.
  std::vector<std::pair<std::uint32_t, InterruptName>> interrupts;  // by number
  std::vector<MemoryRegion> regions;                                // a pack's; empty for gputils
  // Null for data from gputils, which is how NamedByGputils and ConfigurationRegister tell the two
  // sources apart.
  std::shared_ptr<const PackDevice> device;                         // which holds a pack's names
  std::string pack;
  std::string packFile;

  // Where two registers share an address the later one is found: its index replaces the earlier
  // one's, which stays in the list unreached.
  void AddRegister(std::uint32_t address, RegisterNames names) {
    if (address >= kDataAddresses) return;
    // The size before the push is the index the new register gets, so this line must come first.
    registerAt[address] = static_cast<std::uint16_t>(registers.size());
    registers.push_back(names);
  }
};

// Options hold their values in place, not shifted down to bit 0: with mask 0Eh, a byte of 25h is
// compared as 04h. The result is null when no option has that value, and otherwise points into
// this setting's own list.
const ConfigurationOption* ConfigurationSetting::OptionOf(std::uint8_t byte) const {
  const auto found =
      std::ranges::find_if(options, [&](const ConfigurationOption& option) { return option.value == (byte & mask); });
  return found == options.end() ? nullptr : &*found;
}

// Masks of 07h and 20h join to 27h, which leaves D8h. A byte without settings gives FFh.
std::uint8_t ConfigurationByte::UnsetBits() const {
  std::uint8_t set = 0;
  for (const ConfigurationSetting& setting : settings) set |= setting.mask;
  return static_cast<std::uint8_t>(~set);
}

// The search by halves needs the table's rows sorted by name, and `name` spelled exactly as there,
// in capitals and without a PIC prefix.
std::optional<Part> Part::WithDeviceData(std::string_view name) {
  const device_table::Table& table = Devices();
  const auto device = std::ranges::lower_bound(
      table.devices, name, {}, [&](const device_table::DeviceRow& row) { return table.Name(row.name); });
  // The search stops at the first name not below the one asked for, which may be another part's,
  // so the name itself is compared too.
  if (device == table.devices.end() || table.Name(device->name) != name) return std::nullopt;

  auto facts = std::make_shared<Facts>();
  for (const auto& row : table.registers.subspan(device->firstRegister, device->registers)) {
    RegisterNames names{table.Name(row.name)};
    // Registers refer to a shared table of bit names by index, or have kNoBits. Bits without a
    // name stay empty, which BitName reports as none.
    if (row.bits != device_table::kNoBits) {
      for (std::size_t bit = 0; bit < names.bits.size(); ++bit) {
        const device_table::NameId id = table.bits[row.bits].names[bit];
        if (id != device_table::kNoName) names.bits[bit] = table.Name(id);
      }
    }
    facts->AddRegister(row.address, names);
  }
  const auto bytes = table.configurationBytes.subspan(device->firstConfigurationByte, device->configurationBytes);
  for (const auto& byte : bytes) {
    // The name follows from the distance to the first configuration byte, not from the position in
    // this list, which may skip bytes: 300003h counted from 300000h is place 3, CONFIG2H.
    const std::uint32_t place = byte.address - device->configurationFirst;
    facts->configuration.push_back({ByteAddress(byte.address),
                                    place < kConfigurationNames.size() ? kConfigurationNames[place] : "",
                                    byte.gpasmValue, SettingsOf(byte)});
  }
  // A size of 0 means the table does not tell, so the end stays unset. Program memory starts at 0,
  // which makes its size the address just past its last byte.
  if (device->programBytes != 0) facts->programEnd = ByteAddress(device->programBytes);
  if (device->configurationLast != 0) {
    facts->configurationFirst = ByteAddress(device->configurationFirst);
    facts->configurationLast = ByteAddress(device->configurationLast);
  }
  const std::string canonical(name);
  return Part(canonical, std::move(facts), FamilyOf(canonical), device->accessSplit);
}

// `pack.device` must not be null. The family found by name is only a starting point, kept where
// the pack is silent.
Part Part::FromPack(std::string name, const PackPart& pack) {
  const PackDevice& device = *pack.device;
  auto facts = std::make_shared<Facts>();
  // The names, aliases and descriptions stored below are views into this device, so the Facts has
  // to share its ownership.
  facts->device = pack.device;
  facts->pack = pack.pack;
  facts->packFile = pack.file;
  for (const PackRegister& read : device.registers) {
    RegisterNames names{read.name, {}, read.aliases};
    std::ranges::copy(read.bits, names.bits.begin());
    facts->AddRegister(read.address, names);
  }
  for (const PackConfigurationByte& byte : device.configurationBytes) {
    std::vector<ConfigurationSetting> settings;
    for (const PackSetting& setting : byte.settings) {
      std::vector<ConfigurationOption> options;
      for (const PackOption& option : setting.options) options.push_back({option.name, option.value});
      settings.push_back({setting.name, setting.mask, std::move(options)});
    }
    facts->configuration.push_back({byte.address, byte.name, byte.defaultValue, std::move(settings)});
  }
  if (device.configuration) {
    facts->configurationFirst = device.configuration->first;
    facts->configurationLast = device.configuration->last;
  }
  for (const PackInterrupt& interrupt : device.interrupts) {
    facts->interrupts.push_back({interrupt.number, {interrupt.name, interrupt.description}});
  }
  facts->regions = RegionsOf(device);
  facts->programEnd = device.programEnd;

  // The pack's facts stand in place of the family's, which a part of a new family has none of.
  Family family = FamilyOf(name);
  // `family` is this part's own copy, so changing it leaves the shared family as it was.
  family.enhancedCore = device.NewerCore();
  // This span looks into the vector in `facts`, which the Part keeps alive; the vector must not
  // change after this.
  family.regions = facts->regions;
  // Every PIC18 keeps STATUS at offset D8h of the access bank's registers.
  constexpr std::uint32_t kStatusOffset = 0xD8;
  // STATUS at 4D8h puts the page at 400h, and at FD8h at F00h. The lower bound keeps the unsigned
  // subtraction from wrapping; without a usable STATUS the family's page stays.
  if (const PackRegister* status = device.RegisterNamed("STATUS"); status && status->address >= kStatusOffset) {
    family.registerPage = status->address - kStatusOffset;
  }
  if (const PackRegister* base = device.RegisterNamed("IVTBASEL")) family.vectorBaseRegister = base->address;
  std::optional<std::uint32_t> accessSplit;
  if (device.accessRam) {
    family.accessRam = *device.accessRam;
    // The RAM's length is the first offset that reaches registers: RAM from 500h to an end of 560h
    // gives a split of 60h, with 55Fh the last byte of RAM.
    accessSplit = device.accessRamEnd - *device.accessRam;
  }
  return Part(std::move(name), std::move(facts), family, accessSplit);
}

Part Part::WithoutDeviceData(std::string name) {
  // The family must be found before the next line moves `name` away.
  const Family& family = FamilyOf(name);
  return Part(std::move(name), nullptr, family, std::nullopt);
}

// A split from device data goes before the family's. With neither, 80h is taken and splitKnown_ is
// false, so FileAddress resolves only files from 80h on: on page F00h, file D8h is FD8h, while
// file 70h gives nothing.
Part::Part(std::string name, std::shared_ptr<const Facts> facts, const Family& family,
           std::optional<std::uint32_t> accessSplit)
    : name_(std::move(name)), facts_(std::move(facts)), family_(family) {
  if (!accessSplit && family_.accessSplit != 0) accessSplit = family_.accessSplit;
  splitKnown_ = accessSplit.has_value();
  accessSplit_ = accessSplit.value_or(kLargestAccessSplit);
}

bool Part::NamedByGputils() const { return facts_ && !facts_->device; }

const std::string& Part::Pack() const {
  // Returned by reference, so the empty string must outlive the call.
  static const std::string kNone;
  return facts_ ? facts_->pack : kNone;
}

const std::string& Part::PackFile() const {
  static const std::string kNone;
  return facts_ ? facts_->packFile : kNone;
}

// With page F00h and split 60h this holds from F60h to FFFh. While the split is unknown it is
// false for every address, even those FileAddress can resolve.
bool Part::IsAccessRegister(std::uint32_t dataAddress) const {
  if (!splitKnown_) return false;
  const std::uint32_t first = family_.registerPage + accessSplit_;
  return dataAddress >= first && dataAddress < family_.registerPage + 0x100;
}

// The core's names serve only a part without device data; where there is data, an address it does
// not name has no name.
std::optional<std::string_view> Part::RegisterName(std::uint32_t dataAddress) const {
  if (!facts_) return CoreRegisterName(dataAddress);
  if (dataAddress >= kDataAddresses || facts_->registerAt[dataAddress] == kNoRegister) return std::nullopt;
  return facts_->registers[facts_->registerAt[dataAddress]].name;
}

std::span<const std::string> Part::RegisterAliases(std::uint32_t dataAddress) const {
  if (!facts_ || dataAddress >= kDataAddresses || facts_->registerAt[dataAddress] == kNoRegister) return {};
  return facts_->registers[facts_->registerAt[dataAddress]].aliases;
}

std::optional<std::string_view> Part::CoreRegisterName(std::uint32_t dataAddress) const {
  // The vector table's base, where the family's data sheet gives its place.
  constexpr std::array<std::string_view, 3> kVectorBase = {"IVTBASEL", "IVTBASEH", "IVTBASEU"};
  const std::uint32_t vectorBase = family_.vectorBaseRegister;
  // Tested ahead of the page's bounds, so the vector base is found even where it lies outside the
  // registers' page.
  if (vectorBase != 0 && dataAddress >= vectorBase && dataAddress < vectorBase + kVectorBase.size()) {
    return kVectorBase[dataAddress - vectorBase];
  }
  const std::uint32_t page = family_.registerPage;
  if (dataAddress < page || dataAddress >= page + 0x100) return std::nullopt;
  const device_table::Table& table = Devices();
  // The bounds above keep the offset within a byte. On page F00h, FD8h becomes D8h, sought in a
  // table that must be sorted by offset.
  const auto offset = static_cast<std::uint8_t>(dataAddress - page);
  const auto found = std::ranges::lower_bound(table.coreRegisters, offset, {}, &device_table::CoreRegisterRow::offset);
  if (found == table.coreRegisters.end() || found->offset != offset) return std::nullopt;
  return table.Name(found->name);
}

// Unlike RegisterName this has no fallback on the core: without device data no bit has a name.
std::optional<std::string_view> Part::BitName(std::uint32_t dataAddress, std::uint32_t bit) const {
  if (!facts_ || dataAddress >= kDataAddresses || bit > 7 || facts_->registerAt[dataAddress] == kNoRegister) {
    return std::nullopt;
  }
  const std::string_view name = facts_->registers[facts_->registerAt[dataAddress]].bits[bit];
  if (name.empty()) return std::nullopt;
  return name;
}

std::optional<InterruptName> Part::Interrupt(std::uint32_t number) const {
  if (!facts_) return std::nullopt;
  const auto found =
      std::ranges::lower_bound(facts_->interrupts, number, {}, [](const auto& entry) { return entry.first; });
  if (found == facts_->interrupts.end() || found->first != number) return std::nullopt;
  return found->second;
}

std::span<const ConfigurationByte> Part::ConfigurationBytes() const {
  if (!facts_) return {};
  return facts_->configuration;
}

const ConfigurationByte* Part::ConfigurationByteAt(ByteAddress address) const {
  const std::span<const ConfigurationByte> bytes = ConfigurationBytes();
  const auto found = std::ranges::find(bytes, address, &ConfigurationByte::address);
  return found == bytes.end() ? nullptr : &*found;
}

// Both ends of the range belong to the configuration.
std::optional<std::string> Part::ConfigurationRegister(ByteAddress address) const {
  if (address < ConfigurationFirst() || address > ConfigurationLast()) return std::nullopt;
  // A pack names each byte it defines, and no other.
  if (facts_ && facts_->device) {
    const ConfigurationByte* byte = ConfigurationByteAt(address);
    return byte ? std::optional<std::string>(byte->name) : std::nullopt;
  }
  // The byte at 300003h, counted from 300000h, is CONFIG2H where bytes are paired and CONFIG4
  // where they are numbered.
  return ConfigurationName(address - ConfigurationFirst(), family_.configurationNaming);
}

ByteAddress Part::ConfigurationFirst() const {
  if (facts_ && facts_->configurationFirst) return *facts_->configurationFirst;
  return kConfigurationStart;
}

// Device data goes first, then the family, whose zero address means none is given, then the usual
// 14 bytes, which end at 30000Dh, CONFIG7H.
ByteAddress Part::ConfigurationLast() const {
  if (facts_ && facts_->configurationLast) return *facts_->configurationLast;
  if (family_.configurationLast != ByteAddress()) return family_.configurationLast;
  return kConfigurationStart + kUsualConfigurationBytes - 1;
}

std::optional<ByteAddress> Part::ProgramEnd() const {
  if (!facts_) return std::nullopt;
  return facts_->programEnd;
}

// Judged by the presence of a setting named XINST, so a part without device data, having no
// settings, answers false.
bool Part::HasExtendedInstructions() const {
  return std::ranges::any_of(ConfigurationBytes(), [](const ConfigurationByte& byte) {
    return std::ranges::any_of(
        byte.settings, [](const ConfigurationSetting& setting) { return setting.name == kExtendedInstructionSetting; });
  });
}

}  // namespace p18dis
