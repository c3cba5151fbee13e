#include "parts/part.h"

#include <algorithm>
#include <array>

#include "decoder/instruction.h"
#include "parts/device_table.h"

namespace p18dis {
namespace {

using device_table::Devices;

constexpr std::uint32_t kDataAddresses = 0x1000;
constexpr std::uint16_t kNoRegister = 0xFFFF;
// The special function registers that the access bank reaches start here, less the split.
constexpr std::uint32_t kAccessBankRegisters = 0xF00;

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
  if (naming == ConfigurationNaming::Numbered) return "CONFIG" + std::to_string(place + 1);
  if (place >= kConfigurationNames.size()) return std::nullopt;
  return std::string(kConfigurationNames[place]);
}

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

}  // namespace

struct Part::Facts {
  const device_table::DeviceRow* device;
  std::array<std::uint16_t, kDataAddresses> registerAt;  // the row of the register there, or kNoRegister
  std::vector<ConfigurationByte> configuration;
};

const ConfigurationOption* ConfigurationSetting::OptionOf(std::uint8_t byte) const {
  const auto found =
      std::ranges::find_if(options, [&](const ConfigurationOption& option) { return option.value == (byte & mask); });
  return found == options.end() ? nullptr : &*found;
}

std::uint8_t ConfigurationByte::UnsetBits() const {
  std::uint8_t set = 0;
  for (const ConfigurationSetting& setting : settings) set |= setting.mask;
  return static_cast<std::uint8_t>(~set);
}

std::optional<Part> Part::WithDeviceData(std::string_view name) {
  const device_table::Table& table = Devices();
  const auto device = std::ranges::lower_bound(
      table.devices, name, {}, [&](const device_table::DeviceRow& row) { return table.Name(row.name); });
  if (device == table.devices.end() || table.Name(device->name) != name) return std::nullopt;

  auto facts = std::make_shared<Facts>();
  facts->device = &*device;
  facts->registerAt.fill(kNoRegister);
  for (std::uint32_t i = 0; i < device->registers; ++i) {
    facts->registerAt[table.registers[device->firstRegister + i].address] =
        static_cast<std::uint16_t>(device->firstRegister + i);
  }
  const auto bytes = table.configurationBytes.subspan(device->firstConfigurationByte, device->configurationBytes);
  for (const auto& byte : bytes) {
    const std::uint32_t place = byte.address - device->configurationFirst;
    facts->configuration.push_back({ByteAddress(byte.address),
                                    place < kConfigurationNames.size() ? kConfigurationNames[place] : "",
                                    byte.gpasmValue, SettingsOf(byte)});
  }
  const std::uint32_t split = device->accessSplit;
  return Part(std::string(name), std::move(facts), split);
}

Part Part::WithoutDeviceData(std::string name) { return Part(std::move(name), nullptr, std::nullopt); }

Part::Part(std::string name, std::shared_ptr<const Facts> facts, std::optional<std::uint32_t> accessSplit)
    : name_(std::move(name)), facts_(std::move(facts)), family_(&FamilyOf(name_)) {
  if (!accessSplit && family_->accessSplit != 0) accessSplit = family_->accessSplit;
  splitKnown_ = accessSplit.has_value();
  accessSplit_ = accessSplit.value_or(kLargestAccessSplit);
}

bool Part::IsAccessRegister(std::uint32_t dataAddress) const {
  if (!splitKnown_) return false;
  const std::uint32_t first = family_->registerPage + accessSplit_;
  return dataAddress >= first && dataAddress < family_->registerPage + 0x100;
}

std::optional<std::string_view> Part::RegisterName(std::uint32_t dataAddress) const {
  if (!facts_) return CoreRegisterName(dataAddress);
  if (dataAddress >= kDataAddresses || facts_->registerAt[dataAddress] == kNoRegister) return std::nullopt;
  const device_table::Table& table = Devices();
  return table.Name(table.registers[facts_->registerAt[dataAddress]].name);
}

std::optional<std::string_view> Part::CoreRegisterName(std::uint32_t dataAddress) const {
  // The vector table's base, where the family's data sheet gives its place.
  constexpr std::array<std::string_view, 3> kVectorBase = {"IVTBASEL", "IVTBASEH", "IVTBASEU"};
  const std::uint32_t vectorBase = family_->vectorBaseRegister;
  if (vectorBase != 0 && dataAddress >= vectorBase && dataAddress < vectorBase + kVectorBase.size()) {
    return kVectorBase[dataAddress - vectorBase];
  }
  const std::uint32_t page = family_->registerPage;
  if (dataAddress < page || dataAddress >= page + 0x100) return std::nullopt;
  const device_table::Table& table = Devices();
  const auto offset = static_cast<std::uint8_t>(dataAddress - page);
  const auto found = std::ranges::lower_bound(table.coreRegisters, offset, {}, &device_table::CoreRegisterRow::offset);
  if (found == table.coreRegisters.end() || found->offset != offset) return std::nullopt;
  return table.Name(found->name);
}

std::optional<std::string_view> Part::BitName(std::uint32_t dataAddress, std::uint32_t bit) const {
  if (!facts_ || dataAddress >= kDataAddresses || bit > 7 || facts_->registerAt[dataAddress] == kNoRegister) {
    return std::nullopt;
  }
  const device_table::Table& table = Devices();
  const std::uint16_t bits = table.registers[facts_->registerAt[dataAddress]].bits;
  if (bits == device_table::kNoBits || table.bits[bits].names[bit] == device_table::kNoName) return std::nullopt;
  return table.Name(table.bits[bits].names[bit]);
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

std::optional<std::string> Part::ConfigurationRegister(ByteAddress address) const {
  if (address < ConfigurationFirst() || address > ConfigurationLast()) return std::nullopt;
  return ConfigurationName(address - ConfigurationFirst(), family_->configurationNaming);
}

ByteAddress Part::ConfigurationFirst() const {
  if (!facts_ || facts_->device->configurationLast == 0) return kConfigurationStart;
  return ByteAddress(facts_->device->configurationFirst);
}

ByteAddress Part::ConfigurationLast() const {
  if (facts_ && facts_->device->configurationLast != 0) return ByteAddress(facts_->device->configurationLast);
  if (family_->configurationLast != ByteAddress()) return family_->configurationLast;
  return kConfigurationStart + kUsualConfigurationBytes - 1;
}

bool Part::HasExtendedInstructions() const {
  return std::ranges::any_of(ConfigurationBytes(), [](const ConfigurationByte& byte) {
    return std::ranges::any_of(
        byte.settings, [](const ConfigurationSetting& setting) { return setting.name == kExtendedInstructionSetting; });
  });
}

}  // namespace p18dis
