// Number-to-text helpers shared by every form p18dis writes, as functions
// that return a fresh string and as writers into a character buffer for the
// listing's hot path.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace p18dis {

// Upper-case hexadecimal text of `value` taken as unsigned 32-bit, padded
// with zeros to at least `digits` digits and never cut: -1 gives "FFFFFFFF".
std::string HexText(std::int32_t value, int digits);

// Signed decimal text, "-" before negative values, no leading zeros.
std::string DecimalText(std::int32_t value);

// How many bytes of `text`, from `at`, make one character of UTF-8; 0 when
// the byte at `at` starts none (a control byte counts as a character).
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at);

// `text` as a message shows what a file holds, whatever it holds: a control
// byte, and a byte that is no part of a character of UTF-8, as \xNN.
std::string Printable(std::string_view text);

// "'text'", Printable.
std::string Quoted(std::string_view text);

// "1 note" or "2 notes": `count` and `noun`, with an s after more than one.
std::string Counted(std::size_t count, std::string_view noun);

// Writers put their text at `out` and return where it ends; the caller
// provides the room.

// The two upper-case hexadecimal digits of every byte.
inline constexpr std::array<std::array<char, 2>, 256> kHexBytes = [] {
  constexpr char digits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (std::size_t byte = 0; byte < 256; ++byte) pairs[byte] = {digits[byte >> 4], digits[byte & 0xF]};
  return pairs;
}();

char* WriteHexDigits(char* out, std::uint32_t value, int digits);

// The text of HexText(value, digits), for 0 <= digits <= 8. Labels, the
// most common case, take the short way.
inline char* WriteHex(char* out, std::uint32_t value, int digits) {
  if (digits != 4 || value > 0xFFFF) return WriteHexDigits(out, value, digits);
  std::memcpy(out, kHexBytes[value >> 8].data(), 2);
  std::memcpy(out + 2, kHexBytes[value & 0xFF].data(), 2);
  return out + 4;
}

inline char* WriteText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// `value` in the assembler's hexadecimal notation: H'2A'.
inline char* WriteQuotedHex(char* out, std::uint32_t value, int digits) {
  out = WriteHex(WriteText(out, "H'"), value, digits);
  *out = '\'';
  return out + 1;
}
std::string QuotedHexText(std::uint32_t value, int digits);

// Room enough for any one text a writer of the decoder produces. The
// longest is a word that is no instruction, with its comment (45
// characters; checked where the comments are known); operands and labels
// take at most half as much.
inline constexpr std::size_t kLongestText = 64;

// What `write(buffer, arguments...)` writes, as a fresh string.
template <typename Writer, typename... Arguments>
std::string TextOf(Writer write, const Arguments&... arguments) {
  char buffer[kLongestText];
  return std::string(buffer, write(buffer, arguments...));
}

}  // namespace p18dis
