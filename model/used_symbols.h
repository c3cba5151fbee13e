// The names a program's instructions use, each with its value: those of the
// part, but for any that would clash with another of the file's names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decoder/operand_symbols.h"

namespace p18dis {

// Found by address in one step, as every operand of the source asks.
class UsedSymbols {
 public:
  // Room for the names of `dataAddresses` data addresses: none, until the symbols are named.
  explicit UsedSymbols(std::uint32_t dataAddresses = 0)
      : registerNames_(dataAddresses), bitNameAt_(std::size_t{dataAddresses} * kBitsPerRegister, kNoBitName) {}

  std::vector<const OperandSymbol*> operands;  // in the order of kOperandSymbols

  void NameRegister(std::uint32_t dataAddress, std::string_view name);
  // A name of the reader's for a data address, kept here.
  void NameByReader(std::uint32_t dataAddress, std::string name) { readerNames_[dataAddress] = std::move(name); }
  void NameBit(std::uint32_t dataAddress, std::uint32_t bit, std::string_view name);

  std::optional<std::string_view> Register(std::uint32_t dataAddress) const {
    if (!readerNames_.empty()) {
      if (const auto named = readerNames_.find(dataAddress); named != readerNames_.end()) return named->second;
    }
    if (dataAddress >= registerNames_.size() || registerNames_[dataAddress].empty()) return std::nullopt;
    return registerNames_[dataAddress];
  }
  std::optional<std::string_view> Bit(std::uint32_t dataAddress, std::uint32_t bit) const {
    const std::size_t place = std::size_t{dataAddress} * kBitsPerRegister + bit;
    if (place >= bitNameAt_.size() || bitNameAt_[place] == kNoBitName) return std::nullopt;
    return bitNames_[bitNameAt_[place]];
  }
  // The registers named, by data address.
  std::map<std::uint32_t, std::string_view> Registers() const;
  // Each bit name once, with its number.
  std::map<std::string_view, std::uint32_t> BitNumbers() const;

  // The most data addresses a part has: the newer cores' have 14 bits.
  static constexpr std::uint32_t kDataAddresses = 0x4000;
  static constexpr std::uint32_t kBitsPerRegister = 8;

 private:
  static constexpr std::uint16_t kNoBitName = 0xFFFF;
  std::vector<std::string_view> registerNames_;
  std::map<std::uint32_t, std::string> readerNames_;
  // Bits named are few beside the bits there are: each place holds the index of its name.
  std::vector<std::uint16_t> bitNameAt_;
  std::vector<std::string_view> bitNames_;
};

}  // namespace p18dis
