// Which bytes and words read as characters of text, for the readers that
// find text in program memory and the writers that quote it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace p18dis {

// Whether `byte` is a printable ASCII character, the space to the tilde.
constexpr bool IsPrintable(std::uint32_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// Whether each byte reads as a character of text: a printable one, a tab
// or a line break. Looked up, as every byte no flow reaches is asked.
inline constexpr std::array<bool, 256> kTextBytes = [] {
  std::array<bool, 256> text{};
  for (std::size_t byte = 0; byte < text.size(); ++byte) text[byte] = IsPrintable(static_cast<std::uint32_t>(byte));
  for (const char control : {'\t', '\n', '\r'}) text[static_cast<std::size_t>(control)] = true;
  return text;
}();
constexpr bool IsTextByte(std::uint8_t byte) { return kTextBytes[byte]; }

// Whether `word` is a character of UTF-16 text: a character, then a zero byte.
constexpr bool IsUtf16Character(std::uint16_t word) {
  return (word >> 8) == 0 && IsTextByte(static_cast<std::uint8_t>(word & 0xFF));
}

}  // namespace p18dis
