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

// Why gpasm would not assemble this whole two-word instruction back to its words, if it would not.
std::optional<DataReason> WhyNotReassembled(const Instruction& instruction) {
  switch (instruction.Facts().awaits) {
    case SecondWord::PendingMovffDestination:
      if (std::ranges::find(kRefusedMovffDestinations, static_cast<std::uint32_t>(instruction.OperandAt(1).value)) ==
          kRefusedMovffDestinations.end()) {
        break;
      }
      return DataReason::RefusedDestination;
    case SecondWord::PendingLfsrLiteral:
      if ((instruction.Word(1) & kLfsrUnusedBits) == 0) break;
      return DataReason::StrayBits;
    case SecondWord::PendingLongTarget: break;
  }
  return std::nullopt;
}

class Sweeper {
 public:
  Sweeper(const MemoryImage& image, Program& program)
      : image_(image),
        program_(program),
        reservedFirst_(program.part.ConfigurationFirst()),
        reservedLast_(program.part.ConfigurationLast()) {}

  void Run() {
    // Most items are one whole word.
    program_.items.reserve(image_.DefinedCount() / 2);
    for (auto next = image_.NextDefined(0); next && *next < kProgramMemoryEnd.Value();) {
      if (*next >= reservedFirst_ && *next <= reservedLast_) {
        next = reservedLast_ + 1 < kProgramMemoryEnd.Value() ? image_.NextDefined(reservedLast_ + 1) : std::nullopt;
        continue;
      }
      AddItemAt(WordAddressOf(ByteAddress(*next)));
      next = image_.NextDefined(ByteAddressOf(program_.items.back().End()).Value());
    }
    IndexThePages();
    program_.labelled = program_.NewWordSet();
    program_.dataLabelled = program_.NewWordSet();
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
    const OpcodeRow& row = FindOpcode(first.value);
    const auto item = [&](std::uint16_t second, std::uint8_t size, std::optional<DataReason> reason) -> ProgramItem& {
      return program_.items.emplace_back(
          Instruction(row, first.value, second, static_cast<std::int32_t>(address.Value())), size, reason);
    };
    if (!first.low || !first.high) {
      item(0, 1, first.low ? DataReason::OnlyLowByte : DataReason::OnlyHighByte);
      return;
    }
    if (row.operands == Operands::RawWord) {
      item(0, 1, DataReason::NoInstruction);
      return;
    }
    if (FactsOf(row.operands).words == 1) {
      item(0, 1, std::nullopt);
      return;
    }

    const Word second = WordAt(address + 1);
    if (!second.low || !second.high) {
      item(second.value, 1, DataReason::Incomplete);
      return;
    }
    // The first word stands alone; the next word is an item of its own.
    if ((second.value & kSecondWordMark) != kSecondWordMark) {
      item(second.value, 1, DataReason::NoSecondWord);
      return;
    }
    ProgramItem& whole = item(second.value, 2, std::nullopt);
    whole.dataReason = WhyNotReassembled(whole.instruction);
  }

  Word WordAt(WordAddress address) {
    const std::uint32_t byte = ByteAddressOf(address).Value();
    if (address >= kProgramWordsEnd || (byte >= reservedFirst_ && byte <= reservedLast_)) {
      return {0xFFFF, false, false};
    }
    const MemoryImage::WordBytes word = image_.WordAt(byte);
    return {word.value, (word.defined & 1) != 0, (word.defined & 2) != 0};
  }

  const MemoryImage& image_;
  Program& program_;
  std::uint32_t reservedFirst_;
  std::uint32_t reservedLast_;
};

}  // namespace

void Sweep(const MemoryImage& image, Program& program) { Sweeper(image, program).Run(); }

}  // namespace p18dis
