// What no flow from the vectors reaches, read for what is plainly data:
// text (ASCII, or UTF-16 as USB string descriptors hold it), runs of erased
// words, and tables whose address the code loads into the table pointer.
// The rest stays instructions: code called through a pointer, or dead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/program.h"

namespace p18dis {

// Runs of text shorter than this are no text.
inline constexpr std::size_t kShortestText = 4;
// A stretch that reads as a whole routine is data only for text at least this long.
inline constexpr std::size_t kShortestTextInARoutine = 8;

// Gives the unreached items of `items` (in address order) that are plainly
// data their reason; `tables` are the word addresses the code loads into
// the table pointer. Returns those of them that start a table.
std::vector<std::uint32_t> ReadTheData(std::vector<ProgramItem>& items, const std::vector<std::uint32_t>& tables);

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
