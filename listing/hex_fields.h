// Reading the hexadecimal fields of a HEX record at fixed character
// positions, as "$" followed by the field's text would be read.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace p18dis {

// The value of a hexadecimal digit, either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The characters at 1-based `position`, cut at the end of the line.
std::string_view Field(std::string_view line, std::size_t position, std::size_t length);

// The value of "$" + `digits` read as a hexadecimal number: at least one
// digit, either case, nothing else; raises ListingError naming the text otherwise.
std::uint32_t ConvertHex(std::string_view digits);

// The value of every two characters read as one byte, indexed by the two
// characters as they lie in memory (the first in the low byte); kNotAByte
// where either is no hex digit. Only the few rows of real digits are ever
// touched, so the table stays in cache.
inline constexpr std::uint32_t kNotAByte = 0x100;
extern const std::array<std::uint16_t, 0x10000> kHexBytePairs;

// The byte whose two digits start at `text`, or kNotAByte.
inline std::uint32_t ByteAt(const char* text) {
  return kHexBytePairs[static_cast<std::size_t>(static_cast<unsigned char>(text[1])) << 8 |
                       static_cast<unsigned char>(text[0])];
}

// ConvertHex of Field(record, position, length), for failures and short records.
std::uint32_t ConvertFieldSlowly(std::string_view record, std::size_t position, std::size_t length);

// ConvertHex of Field(record, position, length) for a field of whole bytes.
inline std::uint32_t ConvertField(std::string_view record, std::size_t position, std::size_t length) {
  const std::size_t start = position - 1;
  if (record.size() >= start + length) {
    std::uint32_t value = 0;
    std::uint32_t invalid = 0;
    for (std::size_t i = start; i < start + length; i += 2) {
      const std::uint32_t byte = ByteAt(record.data() + i);
      invalid |= byte;
      value = value << 8 | (byte & 0xFF);
    }
    if ((invalid & kNotAByte) == 0) return value;
  }
  return ConvertFieldSlowly(record, position, length);
}

// Word `index` of a data record's data, for failures and short records.
std::uint32_t ConvertWordSlowly(std::string_view record, std::uint32_t index);

// Word `index` of a data record's data, low byte first in the text: the
// value of its high byte's digits followed by its low byte's.
inline std::uint32_t ConvertWord(std::string_view record, std::uint32_t index) {
  const std::size_t low = 9 + 4 * static_cast<std::size_t>(index);
  if (record.size() >= low + 4) {
    const std::uint32_t highByte = ByteAt(record.data() + low + 2);
    const std::uint32_t lowByte = ByteAt(record.data() + low);
    if (((highByte | lowByte) & kNotAByte) == 0) return highByte << 8 | lowByte;
  }
  return ConvertWordSlowly(record, index);
}

}  // namespace p18dis
