#include "listing/part.h"

#include <array>

#include "decoder/instruction.h"
#include "decoder/register_names.h"

namespace p18dis {
namespace {

// On the 18FXX2, file addresses 80h..FFh of the access bank are registers.
constexpr std::uint32_t kAccessSplit = 0x80;

constexpr std::uint32_t kConfigurationStart = 0x300000;
constexpr std::array<std::string_view, 14> kConfigurationRegisters = {
    "CONFIG1L", "CONFIG1H", "CONFIG2L", "CONFIG2H", "CONFIG3L", "CONFIG3H", "CONFIG4L",
    "CONFIG4H", "CONFIG5L", "CONFIG5H", "CONFIG6L", "CONFIG6H", "CONFIG7L", "CONFIG7H",
};

}  // namespace

Part Part::Pic18Fxx2(std::string name) { return Part(std::move(name)); }

std::optional<std::uint32_t> Part::FileAddress(std::uint32_t file, std::uint32_t access) const {
  return AccessBankAddress(file, access, kAccessSplit);
}

std::optional<std::string_view> Part::RegisterName(std::uint32_t dataAddress) const {
  return NamedRegister(dataAddress);
}

std::optional<std::string_view> Part::BitName(std::uint32_t dataAddress, std::uint32_t bit) const {
  return NamedBit(dataAddress, bit);
}

std::optional<std::string_view> Part::ConfigurationRegister(std::uint32_t address) const {
  if (address < kConfigurationStart || address - kConfigurationStart >= kConfigurationRegisters.size()) {
    return std::nullopt;
  }
  return kConfigurationRegisters[address - kConfigurationStart];
}

}  // namespace p18dis
