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
constexpr std::uint32_t kConfigurationStart = 0x300000;
// Configuration bytes are named by their place: two to a word, low byte first.
constexpr std::array<std::string_view, 16> kConfigurationNames = {
    "CONFIG1L", "CONFIG1H", "CONFIG2L", "CONFIG2H", "CONFIG3L", "CONFIG3H", "CONFIG4L", "CONFIG4H",
    "CONFIG5L", "CONFIG5H", "CONFIG6L", "CONFIG6H", "CONFIG7L", "CONFIG7H", "CONFIG8L", "CONFIG8H",
};
// Without device data, the configuration is the 18FXX2's: CONFIG1L to CONFIG7H.
constexpr std::uint32_t kUsualConfigurationBytes = 14;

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
    facts->configuration.push_back({byte.address, place < kConfigurationNames.size() ? kConfigurationNames[place] : "",
                                    byte.gpasmValue, SettingsOf(byte)});
  }
  const std::uint32_t split = device->accessSplit;
  return Part(std::string(name), std::move(facts), split);
}

Part Part::WithoutDeviceData(std::string name) { return Part(std::move(name), nullptr, std::nullopt); }

bool Part::IsAccessRegister(std::uint32_t dataAddress) const {
  return facts_ && dataAddress >= kAccessBankRegisters + facts_->device->accessSplit && dataAddress < kDataAddresses;
}

std::optional<std::string_view> Part::RegisterName(std::uint32_t dataAddress) const {
  if (!facts_ || dataAddress >= kDataAddresses || facts_->registerAt[dataAddress] == kNoRegister) return std::nullopt;
  const device_table::Table& table = Devices();
  return table.Name(table.registers[facts_->registerAt[dataAddress]].name);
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

const ConfigurationByte* Part::ConfigurationByteAt(std::uint32_t address) const {
  const std::span<const ConfigurationByte> bytes = ConfigurationBytes();
  const auto found = std::ranges::find(bytes, address, &ConfigurationByte::address);
  return found == bytes.end() ? nullptr : &*found;
}

std::optional<std::string_view> Part::ConfigurationRegister(std::uint32_t address) const {
  if (address < ConfigurationFirst() || address > ConfigurationLast()) return std::nullopt;
  const std::uint32_t place = address - ConfigurationFirst();
  if (place >= kConfigurationNames.size()) return std::nullopt;
  return kConfigurationNames[place];
}

std::uint32_t Part::ConfigurationFirst() const {
  if (!facts_ || facts_->device->configurationLast == 0) return kConfigurationStart;
  return facts_->device->configurationFirst;
}

std::uint32_t Part::ConfigurationLast() const {
  if (!facts_ || facts_->device->configurationLast == 0) return kConfigurationStart + kUsualConfigurationBytes - 1;
  return facts_->device->configurationLast;
}

bool Part::HasExtendedInstructions() const {
  return std::ranges::any_of(ConfigurationBytes(), [](const ConfigurationByte& byte) {
    return std::ranges::any_of(
        byte.settings, [](const ConfigurationSetting& setting) { return setting.name == kExtendedInstructionSetting; });
  });
}

}  // namespace p18dis
