#include "source/data_lines.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/instruction_text.h"
#include "model/text_bytes.h"
#include "source/named_labels.h"
#include "source/source_spelling.h"

namespace p18dis {
namespace {

// Rows of these kinds hold at most this many bytes; text holds a string whole, up to kMostRowBytes.
constexpr std::size_t kBytesPerRow = 16;
constexpr std::uint16_t kErasedWord = 0xFFFF;

std::string_view Why(Decoding decoding) {
  switch (decoding) {
    case Decoding::RefusedDestination: return "gpasm refuses PCL, TOSL, TOSH and TOSU as destination";
    case Decoding::StrayBits: return "gpasm writes bits 11..8 of its second word as 0";
    case Decoding::Instruction:
    case Decoding::BeyondGpasm:
    case Decoding::NoInstruction:
    case Decoding::OnlyLowByte:
    case Decoding::OnlyHighByte:
    case Decoding::NoSecondWord:
    case Decoding::Incomplete: break;
  }
  return {};
}

// Operands as the source spells them, in a comment: literals as numbers
// without the note of their value.
class CommentSpelling : public SourceSpelling {
 public:
  using SourceSpelling::SourceSpelling;
  char* Literal(char* out, std::uint32_t value, bool) const override { return WriteQuotedHex(out, value, 2); }
};

// "; MOVFFL H'038',FSR2L": the instruction of item `index` as the source
// would write it with the part's names, were gpasm to take it.
char* WriteInstructionComment(char* out, const Program& program, std::size_t index) {
  const Instruction& instruction = program.items[index].instruction;
  out = WriteText(WriteText(out, "; "), instruction.Row().mnemonic);
  char* operands = out;
  out = WriteOperandsText(out, instruction, CommentSpelling(program, index));
  if (out != operands) *operands = ' ';  // the tab after the mnemonic
  return out;
}

// The comment of item `index`, written as words: the instruction the code
// runs as, or why the words are no instruction.
char* WriteWordsComment(char* out, const Program& program, std::size_t index) {
  const ProgramItem& item = program.items[index];
  const Instruction& instruction = item.instruction;
  switch (item.decoding) {
    case Decoding::NoInstruction:
      // Inside code, a word that runs as a NOP is the compiler's NOP, which gpasm would write as 0000h.
      if (item.Kind() == ItemKind::RunWords && instruction.FlowOf() == Flow::FallsThrough) {
        return WriteText(WriteHex(WriteText(out, "; NOP, as "), instruction.Word(0), 4),
                         "h: gpasm writes NOP as 0000h");
      }
      return WriteHex(WriteText(out, instruction.Row().comment), instruction.Word(0), 4);
    case Decoding::OnlyLowByte:
      return WriteText(out, "; only the low byte of this word is defined; the high byte stays erased (FFh)");
    case Decoding::OnlyHighByte:
      return WriteText(out, "; only the high byte of this word is defined; the low byte stays erased (FFh)");
    case Decoding::NoSecondWord:
      out = WriteText(WriteText(out, "; first word of "), instruction.Row().mnemonic);
      return WriteText(WriteHex(WriteText(out, ", but "), instruction.Word(1), 4), " is no second word");
    case Decoding::Incomplete: return WriteHex(WriteText(out, kIncompleteInstruction), instruction.Word(0), 4);
    case Decoding::RefusedDestination:
    case Decoding::StrayBits:
      return WriteText(WriteText(WriteInstructionComment(out, program, index), ": "), Why(item.decoding));
    case Decoding::BeyondGpasm: return WriteInstructionComment(out, program, index);
    // Written as an instruction.
    case Decoding::Instruction: break;
  }
  return out;
}

// The bytes of a row, low byte first, kept in place.
class RowBytes {
 public:
  RowBytes(const Program& program, std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end; ++i) {
      const ProgramItem& item = program.items[i];
      for (std::uint32_t word = 0; word < item.size; ++word) {
        bytes_[count_++] = static_cast<std::uint8_t>(item.instruction.Word(word) & 0xFF);
        bytes_[count_++] = static_cast<std::uint8_t>(item.instruction.Word(word) >> 8);
      }
    }
  }
  operator std::span<const std::uint8_t>() const { return {bytes_.data(), count_}; }

 private:
  // A row ends before the item that would take it past its most bytes, which may hold two words.
  std::array<std::uint8_t, kMostRowBytes + 4> bytes_;
  std::size_t count_ = 0;
};

// Whether `byte` ends a string: its NUL, or a line feed.
bool EndsString(std::uint8_t byte) { return byte == 0 || byte == '\n'; }

// Whether a row of `reason` ends before item `next`, which follows item `last`.
bool RowBreaksBefore(const Program& program, DataKind kind, const ProgramItem& last, const ProgramItem& next) {
  const std::uint16_t lastWord = last.instruction.Word(last.size - 1);
  const std::uint16_t nextWord = next.instruction.Word(0);
  switch (kind) {
    case DataKind::Text:
      // A string is kept whole: a row ends where one ends, or before the
      // word that holds the end of one and the start of the next.
      return EndsString(static_cast<std::uint8_t>(lastWord >> 8)) ||
             (EndsString(static_cast<std::uint8_t>(nextWord & 0xFF)) &&
              IsTextByte(static_cast<std::uint8_t>(nextWord >> 8)));
    case DataKind::Utf16Text:
      // Likewise, at the zero character.
      return lastWord == 0 || ((nextWord & 0xFF) == 0 && (lastWord >> 8) == 0);
    // A row of vectors names one handler.
    case DataKind::VectorTable: return lastWord != nextWord;
    case DataKind::Descriptor:
    case DataKind::Initialised: {
      // A descriptor, or the values of a RAM row, starts a row, in the word that holds its first byte.
      const ByteAddress start = ByteAddressOf(next.Address());
      const auto note = std::ranges::lower_bound(program.dataNotes, start, {}, &DataNote::at);
      return note != program.dataNotes.end() && note->at <= start + 1;
    }
    default: return false;
  }
}

std::size_t MostBytes(DataKind kind) {
  return kind == DataKind::Text || kind == DataKind::Utf16Text ? kMostRowBytes : kBytesPerRow;
}

// A character of text as a comment shows it: a control as a dot.
char Shown(std::uint8_t byte) { return IsPrintable(byte) ? static_cast<char>(byte) : '.'; }

// Bytes as DB, characters in quotes, the rest (the quote and the backslash
// too) as numbers.
char* WriteQuotedBytes(char* out, std::span<const std::uint8_t> bytes) {
  out = WriteText(out, "DB\t");
  bool quoted = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::uint8_t byte = bytes[i];
    const bool quotable = IsPrintable(byte) && byte != '"' && byte != '\\';
    if (quotable && !quoted) {
      if (i != 0) out = WriteText(out, ", ");
      *out++ = '"';
      quoted = true;
    } else if (!quotable) {
      if (quoted) *out++ = '"';
      if (i != 0) out = WriteText(out, ", ");
      quoted = false;
    }
    if (quotable) *out++ = static_cast<char>(byte);
    else out = WriteQuotedHex(out, byte, 2);
  }
  if (quoted) *out++ = '"';
  return out;
}

char* WriteBytes(char* out, std::span<const std::uint8_t> bytes) {
  out = WriteText(out, "DB\t");
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) *out++ = ',';
    out = WriteQuotedHex(out, bytes[i], 2);
  }
  return out;
}

char* WriteWordsOf(char* out, std::span<const std::uint8_t> bytes) {
  out = WriteText(out, "DW\t");
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    if (i != 0) *out++ = ',';
    out = WriteQuotedHex(out, static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8), 4);
  }
  return out;
}

// UTF-16 text: words where each is a character, else bytes; the text in the comment.
char* WriteUtf16(char* out, std::span<const std::uint8_t> bytes) {
  bool aligned = true;
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    aligned = aligned && IsUtf16Character(static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
  for (std::size_t i = aligned ? 0 : 1; i < bytes.size(); i += 2) {
    if (bytes[i] != 0) text += Shown(bytes[i]);
  }
  out = aligned ? WriteWordsOf(out, bytes) : WriteBytes(out, bytes);
  out = WriteText(out, "\t; UTF-16 \"");
  out = WriteText(out, text);
  *out++ = '"';
  return out;
}

// Entries of the vector table, all naming one handler: by its label
// (gpasm shifts it as the controller does), or as numbers where no code
// stands there; the vectors' numbers in the comment.
char* WriteVectors(char* out, const Program& program, std::size_t first, std::size_t end) {
  const std::vector<ProgramItem>& items = program.items;
  const std::uint16_t entry = items[first].instruction.Word(0);
  const WordAddress handler = WordAddressOf(ByteAddress(static_cast<std::uint32_t>(entry) << 2));
  const bool labelled = program.Labelled(handler);
  out = WriteText(out, "DW\t");
  for (std::size_t i = first; i < end; ++i) {
    if (i != first) *out++ = ',';
    out = labelled ? WriteText(WriteCodeLabel(out, program, handler), ">>2") : WriteQuotedHex(out, entry, 4);
  }
  const VectorTable& table = *program.vectorTable;
  const std::uint32_t number = items[first].Address() - WordAddressOf(table.base);
  out = WriteText(out, end - first == 1 ? "\t; vector " : "\t; vectors ");
  out = WriteText(out, std::to_string(number));
  if (end - first > 1) out = WriteText(WriteText(out, "-"), std::to_string(number + (end - first) - 1));
  // A vector of its own, as the pack names its interrupt: "vector 32, U1RX: UART1 Receive Interrupt".
  const std::optional<InterruptName> interrupt =
      end - first == 1 ? program.part.Interrupt(number) : std::optional<InterruptName>();
  if (interrupt) {
    out = WriteText(WriteText(out, ", "), interrupt->name);
    if (!interrupt->description.empty()) out = WriteText(WriteText(out, ": "), interrupt->description);
  }
  if (labelled) return out;
  out = WriteText(WriteHex(WriteText(out, interrupt ? "; its handler at " : ": "), ByteAddressOf(handler).Value(), 4),
                  "h");
  const bool inside = handler >= WordAddressOf(table.base) && handler < WordAddressOf(table.base) + table.entries;
  return inside ? WriteText(out, ", in this table") : out;
}

// The note of what starts in the row's first word: a descriptor, initialised values.
char* WriteRowNote(char* out, const Program& program, WordAddress word) {
  const ByteAddress start = ByteAddressOf(word);
  const auto note = std::ranges::lower_bound(program.dataNotes, start, {}, &DataNote::at);
  if (note == program.dataNotes.end() || note->at > start + 1) return out;
  out = WriteText(WriteText(out, "\t; "), note->text);
  if (note->at != start) out = WriteText(WriteHex(WriteText(out, ", from "), note->at.Value(), 4), "h");
  return out;
}

// The label of what a table's word holds the address of: a routine, or data.
char* WriteAddressHeld(char* out, const Program& program, ByteAddress address) {
  const WordAddress word = WordAddressOf(address);
  if (!StartsWord(address)) return WriteDataLabel(out, program, address);  // only data starts at a second byte
  return program.Labelled(word) ? WriteCodeLabel(out, program, word) : WriteDataLabel(out, program, word);
}

}  // namespace

std::size_t RowEnd(const Program& program, std::size_t first) {
  const std::vector<ProgramItem>& items = program.items;
  const DataKind kind = *items[first].data;
  std::size_t bytes = BytesOfWords(items[first].size);
  std::size_t end = first + 1;
  // A row ends where the part's program memory does, which a note marks.
  const std::optional<ByteAddress> programEnd = program.part.ProgramEnd();
  const auto atProgramEnd = [&](const ProgramItem& item) {
    return programEnd && ByteAddressOf(item.Address()) == *programEnd;
  };
  while (end < items.size() && items[end].data == kind && items[end - 1].FollowedBy(items[end]) &&
         !atProgramEnd(items[end]) && !program.Labelled(items[end].Address()) &&
         !program.DataLabelled(items[end].Address()) && !program.OddDataLabelled(items[end].Address()) &&
         !program.notes.CommentAt(ByteAddressOf(items[end].Address())) &&
         bytes + BytesOfWords(items[end].size) <= MostBytes(kind) &&
         !RowBreaksBefore(program, kind, items[end - 1], items[end])) {
    bytes += BytesOfWords(items[end].size);
    ++end;
  }
  return end;
}

char* WriteRow(char* out, const Program& program, std::size_t first, std::size_t end) {
  const RowBytes row(program, first, end);
  const std::span<const std::uint8_t> bytes = row;
  switch (*program.items[first].data) {
    case DataKind::Text: return WriteQuotedBytes(out, bytes);
    case DataKind::Utf16Text: return WriteUtf16(out, bytes);
    case DataKind::Erased: return WriteText(WriteWordsOf(out, bytes), "\t; erased (FFFFh)");
    case DataKind::Descriptor:
    case DataKind::Initialised: return WriteRowNote(WriteBytes(out, bytes), program, program.items[first].Address());
    case DataKind::Addresses:
      out = WriteText(out, "DW\t");
      for (std::size_t i = 0; i < bytes.size(); i += 2) {
        if (i != 0) out = WriteText(out, ", ");
        out = WriteAddressHeld(out, program, ByteAddress(static_cast<std::uint32_t>(bytes[i] | bytes[i + 1] << 8)));
      }
      return out;
    case DataKind::VectorTable: return WriteVectors(out, program, first, end);
    default: return WriteBytes(out, bytes);
  }
}

char* WriteWords(char* out, const Program& program, std::size_t index) {
  const ProgramItem& item = program.items[index];
  out = WriteText(out, "DW\t");
  for (std::size_t word = 0; word < item.size; ++word) {
    if (word != 0) *out++ = ',';
    out = WriteQuotedHex(out, item.instruction.Word(word), 4);
  }
  *out++ = '\t';
  return WriteWordsComment(out, program, index);
}

}  // namespace p18dis
