#include "analysis/sweep.h"

#include <algorithm>
#include <array>
#include <optional>

namespace p18dis {
namespace {

// A second word carries 1111b in its top four bits, which the CPU runs as a
// NOP; gpasm writes them so.
constexpr std::uint16_t kSecondWordMark = 0xF000;

// MOVFF destinations gpasm refuses: the program counter and the top of stack.
constexpr std::array<std::uint32_t, 4> kRefusedMovffDestinations = {0xFF9, 0xFFD, 0xFFE, 0xFFF};  // PCL, TOSL..TOSU
// The bits of an LFSR second word that gpasm always writes as 0.
constexpr std::uint16_t kLfsrUnusedBits = 0x0F00;

// Whether gpasm, which knows the classic core alone, writes `instruction`
// as these words: the classic core decodes them as the same instruction.
bool GpasmWrites(const Instruction& instruction) {
  const OpcodeRow& row = instruction.Row();
  if (Holds(row.sets, InstructionSet::Classic)) return true;
  const OpcodeRow& classic = FindOpcode(instruction.Word(0), InstructionSet::Classic);
  if (classic.mnemonic != row.mnemonic || FactsOf(classic.operands).words != instruction.Size()) return false;
  const Instruction asClassic(classic, instruction.Word(0), instruction.Word(1), instruction.Address());
  for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
    const Operand operand = instruction.OperandAt(i);
    if (asClassic.ValueOf(operand.kind) != operand.value) return false;
  }
  return true;
}

// Why gpasm would not assemble this whole instruction back to its words, if it would not.
Decoding WhyNotReassembled(const Instruction& instruction) {
  if (!GpasmWrites(instruction)) return Decoding::BeyondGpasm;
  if (instruction.Size() == 1) return Decoding::Instruction;
  switch (instruction.Facts().awaits) {
    case SecondWord::PendingMovffDestination:
      if (std::ranges::find(kRefusedMovffDestinations, static_cast<std::uint32_t>(instruction.OperandAt(1).value)) ==
          kRefusedMovffDestinations.end()) {
        break;
      }
      return Decoding::RefusedDestination;
    case SecondWord::PendingLfsrLiteral:
      if ((instruction.Word(1) & kLfsrUnusedBits) == 0) break;
      return Decoding::StrayBits;
    case SecondWord::PendingLongTarget:
    case SecondWord::PendingMovfflSource:
    case SecondWord::PendingMovfflDestination:
    case SecondWord::PendingLongLfsrLiteral:
    case SecondWord::PendingMovsfDestination:
    case SecondWord::PendingMovssDestination: break;
  }
  return Decoding::Instruction;
}

class Sweeper {
 public:
  Sweeper(const MemoryImage& image, Program& program)
      : image_(image),
        program_(program),
        instructions_(program.Instructions()),
        reservedFirst_(program.part.ConfigurationFirst()),
        reservedLast_(program.part.ConfigurationLast()) {}

  void Run() {
    // Most items are one whole word.
    program_.items.reserve(image_.DefinedCount() / kBytesPerWord);
    for (auto next = image_.NextDefined(0); next && ByteAddress(*next) < kProgramMemoryEnd;) {
      if (Reserved(ByteAddress(*next))) {
        const ByteAddress after = reservedLast_ + 1;
        next = after < kProgramMemoryEnd ? image_.NextDefined(after.Value()) : std::nullopt;
        continue;
      }
      AddItemAt(WordAddressOf(ByteAddress(*next)));
      next = image_.NextDefined(ByteAddressOf(program_.items.back().End()).Value());
    }
    IndexThePages();
    program_.dataLabelled = program_.NewWordSet();
    program_.oddDataLabelled = program_.NewWordSet();
  }

 private:
  struct Word {
    std::uint16_t value;  // a byte the image lacks reads as FFh, erased memory
    bool low;             // the image defines the low byte
    bool high;            // and the high byte
  };

  void IndexThePages() {
    const std::vector<ProgramItem>& items = program_.items;
    if (items.empty()) return;
    const WordAddress front = items.front().Address();
    const std::uint32_t pages = (items.back().End() - front + Program::kPageWords - 1) / Program::kPageWords;
    program_.firstItemOfPage.resize(pages);
    std::size_t item = 0;
    for (std::uint32_t page = 0; page < pages; ++page) {
      while (items[item].Address() < front + page * Program::kPageWords) ++item;
      program_.firstItemOfPage[page] = static_cast<std::uint32_t>(item);
    }
  }

  // Adds the item whose first word stands at `address`, which the image touches.
  void AddItemAt(WordAddress address) {
    const Word first = WordAt(address);
    const OpcodeRow& row = FindOpcode(first.value, instructions_);
    std::array<std::uint16_t, 3> words = {first.value, 0, 0};
    const auto item = [&](std::uint8_t size, Decoding decoding) {
      program_.items.emplace_back(Instruction(row, words, address), size, decoding);
    };
    if (!first.low || !first.high) {
      item(1, first.low ? Decoding::OnlyLowByte : Decoding::OnlyHighByte);
      return;
    }
    if (row.operands == Operands::RawWord) {
      item(1, Decoding::NoInstruction);
      return;
    }
    const std::uint8_t size = FactsOf(row.operands).words;
    for (std::uint8_t later = 1; later < size; ++later) {
      const Word next = WordAt(address + later);
      words[later] = next.value;
      if (!next.low || !next.high) {
        item(1, Decoding::Incomplete);
        return;
      }
      // The first word stands alone; the next word is an item of its own.
      // So it does where the reader marked data, or a mark starts.
      if ((next.value & kSecondWordMark) != kSecondWordMark || MarkedData(address) || PartedByAMark(address + later)) {
        item(1, Decoding::NoSecondWord);
        return;
      }
    }
    item(size, WhyNotReassembled(Instruction(row, words, address)));
  }

  // Whether the reader marked the word at `address` as data.
  bool MarkedData(WordAddress address) const {
    const MarkNote* mark = program_.notes.MarkAt(ByteAddressOf(address));
    return mark && mark->kind == MarkKind::Data;
  }
  // Whether a mark of the reader's starts at the word at `address`, or holds it as data.
  bool PartedByAMark(WordAddress address) const {
    const MarkNote* mark = program_.notes.MarkAt(ByteAddressOf(address));
    return mark && (mark->kind == MarkKind::Data || mark->begin == ByteAddressOf(address));
  }

  // Whether `byte` holds the part's configuration rather than program words.
  bool Reserved(ByteAddress byte) const { return byte >= reservedFirst_ && byte <= reservedLast_; }

  Word WordAt(WordAddress address) {
    const ByteAddress byte = ByteAddressOf(address);
    if (address >= kProgramWordsEnd || Reserved(byte)) return {0xFFFF, false, false};
    const MemoryImage::WordBytes word = image_.WordAt(byte.Value());
    return {word.value, (word.defined & 1) != 0, (word.defined & 2) != 0};
  }

  const MemoryImage& image_;
  Program& program_;
  InstructionSet instructions_;
  ByteAddress reservedFirst_;
  ByteAddress reservedLast_;
};

}  // namespace

void Sweep(const MemoryImage& image, Program& program) { Sweeper(image, program).Run(); }

}  // namespace p18dis
