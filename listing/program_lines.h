// The program memory of an image, below 200000h, cut into the lines of
// its assembler source in address order: instructions of one or two words,
// and data wherever a word would not assemble back to itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "decoder/opcode_table.h"
#include "listing/memory_image.h"

namespace p18dis {

inline constexpr std::uint32_t kProgramMemoryEnd = 0x200000;

struct ProgramLine {
  std::uint32_t address;  // word address of its first word
  std::uint32_t words;    // 1 or 2
  bool instruction;
  const OpcodeRow* row;  // of the first word; null when it is not whole
  std::uint16_t values[2];
  // Which bytes the image defines: bit 0 the low byte of the first word,
  // bit 1 its high byte, bits 2 and 3 those of the second word.
  std::uint8_t definedBytes;
  // An instruction: its text as the listing writes it. Data: the
  // listing's comment for the word, or why it is data. Valid while the
  // line is being taken.
  std::string_view text;
};

// Calls `take` for each line of program memory, in address order.
void ForEachProgramLine(const MemoryImage& image, const std::function<void(const ProgramLine&)>& take);

// The word address that an instruction line branches, calls or jumps to;
// relative branches may point below 0 or past the program memory.
std::optional<std::int64_t> TargetOf(const ProgramLine& line);

}  // namespace p18dis
