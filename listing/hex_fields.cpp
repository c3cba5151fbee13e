#include "listing/hex_fields.h"

#include <string>

#include "listing/listing_error.h"

namespace p18dis {

constexpr std::array<std::uint16_t, 0x10000> kHexBytePairs = [] {
  std::array<std::uint16_t, 0x10000> values{};
  values.fill(kNotAByte);
  constexpr std::string_view digits = "0123456789ABCDEFabcdef";
  for (const char high : digits) {
    for (const char low : digits) {
      const auto index =
          static_cast<std::size_t>(static_cast<unsigned char>(low)) << 8 | static_cast<unsigned char>(high);
      values[index] = static_cast<std::uint16_t>(HexDigitValue(high) << 4 | HexDigitValue(low));
    }
  }
  return values;
}();

std::uint32_t ConvertHex(std::string_view digits) {
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) throw ListingError(ConversionFailureMessage(digits));
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  if (digits.empty()) throw ListingError(ConversionFailureMessage(digits));
  return value;
}

std::uint32_t ConvertFieldSlowly(std::string_view record, std::size_t offset, std::size_t length) {
  return ConvertHex(Field(record, offset, length));
}

std::uint32_t ConvertWordSlowly(std::string_view record, std::size_t index) {
  // The word's text is its high byte's digits, then its low byte's, each cut at the end of the line.
  const std::size_t low = DataByteAt(2 * index);
  return ConvertHex(std::string(Field(record, low + kDigitsPerByte, kDigitsPerByte)) +
                    std::string(Field(record, low, kDigitsPerByte)));
}

}  // namespace p18dis
