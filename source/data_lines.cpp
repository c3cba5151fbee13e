#include "source/data_lines.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "decoder/instruction_text.h"
#include "decoder/text_format.h"
#include "model/text_bytes.h"

namespace p18dis {
namespace {

std::string_view Why(DataReason reason) {
  switch (reason) {
    case DataReason::RefusedDestination: return "gpasm refuses PCL, TOSL, TOSH and TOSU as destination";
    case DataReason::StrayBits: return "gpasm writes bits 11..8 of its second word as 0";
    case DataReason::NoInstruction:
    case DataReason::OnlyLowByte:
    case DataReason::OnlyHighByte:
    case DataReason::NoSecondWord:
    case DataReason::Incomplete:
    case DataReason::Text:
    case DataReason::Erased:
    case DataReason::Table: break;
  }
  return {};
}

// The comment of a data item: the listing's comment for its word, or why it is data.
char* WriteDataComment(char* out, const ProgramItem& item) {
  const Instruction& instruction = item.instruction;
  switch (*item.dataReason) {
    case DataReason::NoInstruction:
      // Inside code, a word that runs as a NOP is the compiler's NOP, which gpasm would write as 0000h.
      if (item.Kind() == ItemKind::RunWord && instruction.FlowOf() == Flow::FallsThrough) {
        return WriteText(WriteHex(WriteText(out, "; NOP, as "), instruction.Word(0), 4),
                         "h: gpasm writes NOP as 0000h");
      }
      return WriteHex(WriteText(out, instruction.Row().comment), instruction.Word(0), 4);
    case DataReason::OnlyLowByte:
      return WriteText(out, "; only the low byte of this word is defined; the high byte stays erased (FFh)");
    case DataReason::OnlyHighByte:
      return WriteText(out, "; only the high byte of this word is defined; the low byte stays erased (FFh)");
    case DataReason::NoSecondWord:
      out = WriteText(WriteText(out, "; first word of "), instruction.Row().mnemonic);
      return WriteText(WriteHex(WriteText(out, ", but "), instruction.Word(1), 4), " is no second word");
    case DataReason::Incomplete: return WriteHex(WriteText(out, kIncompleteInstruction), instruction.Word(0), 4);
    case DataReason::RefusedDestination:
    case DataReason::StrayBits:
      out = WriteInstructionText(WriteText(out, "; "), instruction, ListingSpelling());
      return WriteText(WriteText(out, ": "), Why(*item.dataReason));
    // Written in lines of their own kind.
    case DataReason::Text:
    case DataReason::Erased:
    case DataReason::Table: break;
  }
  return out;
}

// Whether the words of `item` end a string: a NUL or a line feed.
bool EndsString(const ProgramItem& item) {
  for (std::uint32_t word = 0; word < item.size; ++word) {
    const std::uint16_t value = item.instruction.Word(word);
    if ((value & 0xFF) == 0 || (value >> 8) == 0 || (value >> 8) == '\n') return true;
  }
  return false;
}

// A character of text as a comment shows it: a control as a dot.
char Shown(std::uint8_t byte) { return IsPrintable(byte) ? static_cast<char>(byte) : '.'; }

// Bytes as DB: characters in quotes, the rest (the quote and the backslash
// too) as numbers.
char* WriteQuotedBytes(char* out, std::span<const std::uint16_t> words) {
  out = WriteText(out, "DB\t");
  bool quoted = false;
  bool firstByte = true;
  for (const std::uint16_t word : words) {
    for (const std::uint8_t byte : {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)}) {
      const bool quotable = IsPrintable(byte) && byte != '"' && byte != '\\';
      if (quotable && !quoted) {
        if (!firstByte) out = WriteText(out, ", ");
        *out++ = '"';
        quoted = true;
      } else if (!quotable) {
        if (quoted) *out++ = '"';
        if (!firstByte) out = WriteText(out, ", ");
        quoted = false;
      }
      if (quotable) *out++ = static_cast<char>(byte);
      else out = WriteQuotedHex(out, byte, 2);
      firstByte = false;
    }
  }
  if (quoted) *out++ = '"';
  return out;
}

}  // namespace

std::size_t RunOfData(const Program& program, std::size_t first) {
  const std::vector<ProgramItem>& items = program.items;
  const ProgramItem& start = items[first];
  const bool bytesOfText =
      start.dataReason == DataReason::Text && !IsUtf16Character(start.instruction.Word(0));
  std::size_t bytes = 2 * start.size;
  std::size_t end = first + 1;
  while (end < items.size() && items[end].dataReason == start.dataReason && items[end - 1].FollowedBy(items[end]) &&
         !program.Labelled(items[end].Address()) && !program.DataLabelled(items[end].Address()) &&
         bytes + 2 * items[end].size <= kDataBytesPerLine && !(bytesOfText && EndsString(items[end - 1]))) {
    bytes += 2 * items[end].size;
    ++end;
  }
  return end;
}

char* WriteDataRun(char* out, const Program& program, std::size_t first, std::size_t end) {
  const std::vector<ProgramItem>& items = program.items;
  std::array<std::uint16_t, kDataBytesPerLine / 2> line;
  std::size_t count = 0;
  for (std::size_t i = first; i < end; ++i) {
    for (std::uint32_t word = 0; word < items[i].size; ++word) line[count++] = items[i].instruction.Word(word);
  }
  const std::span<const std::uint16_t> words(line.data(), count);
  const DataReason reason = *items[first].dataReason;
  const bool utf16 = reason == DataReason::Text && std::ranges::all_of(words, IsUtf16Character);
  if (reason == DataReason::Text && !utf16) return WriteQuotedBytes(out, words);
  out = WriteText(out, "DW\t");
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i != 0) *out++ = ',';
    out = WriteQuotedHex(out, words[i], 4);
  }
  if (utf16) {
    out = WriteText(out, "\t; UTF-16 \"");
    for (const std::uint16_t word : words) *out++ = Shown(static_cast<std::uint8_t>(word & 0xFF));
    *out++ = '"';
  } else if (reason == DataReason::Erased) {
    out = WriteText(out, "\t; erased (FFFFh)");
  }
  return out;
}

char* WriteData(char* out, const ProgramItem& item) {
  const Instruction& instruction = item.instruction;
  out = WriteQuotedHex(WriteText(out, "DW\t"), instruction.Word(0), 4);
  if (item.size == 2) out = WriteQuotedHex(WriteText(out, ","), instruction.Word(1), 4);
  *out++ = '\t';
  return WriteDataComment(out, item);
}

}  // namespace p18dis
