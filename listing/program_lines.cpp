#include "listing/program_lines.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "decoder/operand_formatters.h"
#include "decoder/text_format.h"
#include "decoder/word_text_writer.h"

namespace p18dis {
namespace {

// A second word carries 1111b in its top four bits, which the CPU runs as a
// NOP; gpasm writes them so.
constexpr std::uint16_t kSecondWordMark = 0xF000;

// MOVFF destinations gpasm refuses: the program counter and the top of stack.
constexpr std::array<std::uint16_t, 4> kRefusedMovffDestinations = {0xFF9, 0xFFD, 0xFFE, 0xFFF};  // PCL, TOSL..TOSU
// The bits of an LFSR second word that gpasm always writes as 0.
constexpr std::uint16_t kLfsrUnusedBits = 0x0F00;

std::string HexWord(std::uint32_t word) { return HexText(static_cast<std::int32_t>(word), 4); }

// Why gpasm would not assemble the text of this two-word instruction back
// to these words, if it would not.
std::optional<std::string> WhyNotReassembled(const OpcodeRow& row, std::uint16_t second) {
  switch (row.change.awaits) {
    case SecondWord::PendingMovffDestination:
      if (std::ranges::find(kRefusedMovffDestinations, second & 0xFFF) == kRefusedMovffDestinations.end()) break;
      return "gpasm refuses PCL, TOSL, TOSH and TOSU as destination";
    case SecondWord::PendingLfsrLiteral:
      if ((second & kLfsrUnusedBits) == 0) break;
      return "gpasm writes bits 11..8 of its second word as 0";
    case SecondWord::PendingLongTarget: break;
  }
  return std::nullopt;
}

class Sweep {
 public:
  explicit Sweep(const MemoryImage& image) : image_(image) {}

  // The line whose first word stands at `address`, which the image touches.
  ProgramLine LineAt(std::uint32_t address) {
    ProgramLine line{address, 1, false, nullptr, {}, 0, {}};
    if (!WordAt(address, line, 0)) {
      return Data(line, (line.definedBytes & 1) ? "; NOP with Code FF" + HexText(line.values[0] & 0xFF, 2)
                                                : "; only the high byte of this word is defined");
    }
    const std::uint16_t first = line.values[0];
    line.row = &FindOpcode(first);
    if (line.row->operands == Operands::RawWord) return Data(line, std::string(line.row->comment) + HexWord(first));
    if (!line.row->change.startsTwoWord) return Instruction(line);

    const bool secondWhole = WordAt(address + 1, line, 1);
    if (!secondWhole || (line.values[1] & kSecondWordMark) != kSecondWordMark) {
      // The first word stands alone; the next word is a line of its own.
      line.definedBytes &= 0b0011;
      return Data(line, secondWhole ? "; first word of " + std::string(line.row->mnemonic) + ", but " +
                                          HexWord(line.values[1]) + " is no second word"
                                    : std::string(kIncompleteInstruction) + HexWord(first));
    }
    line.words = 2;
    if (const auto why = WhyNotReassembled(*line.row, line.values[1])) {
      return Data(line, "; " + std::string(Instruction(line).text) + ": " + *why);
    }
    return Instruction(line);
  }

 private:
  // Reads the word at `address` into slot `slot` of the line; true when both its bytes are defined.
  bool WordAt(std::uint32_t address, ProgramLine& line, int slot) const {
    const std::uint32_t byte = 2 * address;
    if (byte >= kProgramMemoryEnd) return false;
    const auto low = image_.At(byte);
    const auto high = image_.At(byte + 1);
    line.values[slot] = static_cast<std::uint16_t>((high ? *high : 0xFF) << 8 | (low ? *low : 0xFF));
    line.definedBytes |= static_cast<std::uint8_t>((low ? 1 : 0) << (2 * slot) | (high ? 2 : 0) << (2 * slot));
    return low && high;
  }

  // The line as an instruction, with the listing's text of its words.
  ProgramLine& Instruction(ProgramLine& line) {
    DecoderState state;
    state.CurrentAddress = static_cast<std::int32_t>(line.address);
    char* end = words_.Write(text_, line.values[0], state);
    if (state.Pending) end = words_.Write(end, line.values[1], state);
    line.instruction = true;
    line.text = std::string_view(text_, static_cast<std::size_t>(end - text_));
    return line;
  }

  ProgramLine& Data(ProgramLine& line, std::string comment) {
    comment_ = std::move(comment);
    line.instruction = false;
    line.text = comment_;
    return line;
  }

  const MemoryImage& image_;
  const WordTextWriter& words_ = WordTextWriter::Instance();
  char text_[2 * WordTextWriter::kRoom];
  std::string comment_;
};

}  // namespace

void ForEachProgramLine(const MemoryImage& image, const std::function<void(const ProgramLine&)>& take) {
  Sweep sweep(image);
  for (auto next = image.NextDefined(0); next && *next < kProgramMemoryEnd;) {
    const ProgramLine line = sweep.LineAt(*next / 2);
    take(line);
    next = image.NextDefined(2 * (line.address + line.words));
  }
}

std::optional<std::int64_t> TargetOf(const ProgramLine& line) {
  if (!line.instruction) return std::nullopt;
  const OperandFacts& facts = FactsOf(line.row->operands);
  if (facts.ReadsAddress()) {
    return std::int64_t{line.address} + 1 + BranchOffset(line.values[0], facts.offsetBits);
  }
  if (line.words == 2 && line.row->change.awaits == SecondWord::PendingLongTarget) {
    return LongJumpTarget(line.values[1], line.values[0]);
  }
  return std::nullopt;
}

}  // namespace p18dis
