#include "model/used_symbols.h"

namespace p18dis {

void UsedSymbols::NameRegister(std::uint32_t dataAddress, std::string_view name) {
  registerNames_.at(dataAddress) = name;
}

void UsedSymbols::NameBit(std::uint32_t dataAddress, std::uint32_t bit, std::string_view name) {
  bitNameAt_.at(std::size_t{dataAddress} * kBitsPerRegister + bit) = static_cast<std::uint16_t>(bitNames_.size());
  bitNames_.push_back(name);
}

std::map<std::uint32_t, std::string_view> UsedSymbols::Registers() const {
  std::map<std::uint32_t, std::string_view> named;
  for (const auto& [address, name] : readerNames_) named.emplace(address, name);
  for (std::uint32_t address = 0; address < registerNames_.size(); ++address) {
    if (!registerNames_[address].empty()) named.emplace(address, registerNames_[address]);
  }
  return named;
}

std::map<std::string_view, std::uint32_t> UsedSymbols::BitNumbers() const {
  std::map<std::string_view, std::uint32_t> numbers;
  for (std::size_t place = 0; place < bitNameAt_.size(); ++place) {
    if (bitNameAt_[place] != kNoBitName) numbers.emplace(bitNames_[bitNameAt_[place]], place % kBitsPerRegister);
  }
  return numbers;
}

}  // namespace p18dis
