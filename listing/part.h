// What the program model knows of the part a firmware image was built
// for: its name, where its access bank divides, and the names of its
// registers, bits and configuration bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace p18dis {

// The part a source names when none is asked for.
inline constexpr std::string_view kDefaultProcessor = "18F452";

class Part {
 public:
  // The 18FXX2 facts that the listing names, for the part called `name` (as LIST P= names it).
  static Part Pic18Fxx2(std::string name = std::string(kDefaultProcessor));

  const std::string& Name() const { return name_; }

  // The data address that file operand `file` with access bit `access`
  // names, when it is certain: through the access bank, whose file
  // addresses from the split on reach the registers at F00h and up.
  std::optional<std::uint32_t> FileAddress(std::uint32_t file, std::uint32_t access) const;
  // The register at `dataAddress`, if the part names it.
  std::optional<std::string_view> RegisterName(std::uint32_t dataAddress) const;
  // Bit `bit` of the register at `dataAddress`, if the part names it.
  std::optional<std::string_view> BitName(std::uint32_t dataAddress, std::uint32_t bit) const;
  // The configuration register at byte address `address`, if there is one.
  std::optional<std::string_view> ConfigurationRegister(std::uint32_t address) const;

 private:
  explicit Part(std::string name) : name_(std::move(name)) {}

  std::string name_;
};

}  // namespace p18dis
