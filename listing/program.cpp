#include "listing/program.h"

#include <algorithm>
#include <array>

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

class Sweep {
 public:
  explicit Sweep(const MemoryImage& image) : image_(image) {}

  // The item whose first word stands at `address`, which the image touches.
  ProgramItem ItemAt(std::uint32_t address) const {
    std::uint8_t defined = 0;
    const Word first = WordAt(address, 0, defined);
    const OpcodeRow& row = FindOpcode(first.value);
    const auto item = [&](std::uint16_t second, std::uint8_t size, std::optional<DataReason> reason) {
      return ProgramItem{Instruction(row, first.value, second, static_cast<std::int32_t>(address)), size, defined,
                         reason};
    };
    if (!first.whole) {
      // A lone low byte has erased memory (FFh) above it: a word that is no instruction.
      return item(0, 1, (defined & 1) ? DataReason::NoInstruction : DataReason::OnlyHighByte);
    }
    if (row.operands == Operands::RawWord) return item(0, 1, DataReason::NoInstruction);
    if (FactsOf(row.operands).words == 1) return item(0, 1, std::nullopt);

    std::uint8_t withSecond = defined;
    const Word second = WordAt(address + 1, 1, withSecond);
    if (!second.whole) return item(second.value, 1, DataReason::Incomplete);
    // The first word stands alone; the next word is an item of its own.
    if ((second.value & kSecondWordMark) != kSecondWordMark) return item(second.value, 1, DataReason::NoSecondWord);
    defined = withSecond;
    ProgramItem whole = item(second.value, 2, std::nullopt);
    whole.dataReason = WhyNotReassembled(whole.instruction);
    return whole;
  }

 private:
  struct Word {
    std::uint16_t value;  // a byte the image lacks reads as FFh
    bool whole;           // the image defines both bytes
  };

  // The word at `address`, as slot `slot` of an item, noting which of its
  // bytes the image defines in `defined`.
  Word WordAt(std::uint32_t address, int slot, std::uint8_t& defined) const {
    const std::uint32_t byte = 2 * address;
    if (byte >= kProgramMemoryEnd) return {0xFFFF, false};
    const auto low = image_.At(byte);
    const auto high = image_.At(byte + 1);
    defined |= static_cast<std::uint8_t>((low ? 1 : 0) << (2 * slot) | (high ? 2 : 0) << (2 * slot));
    return {static_cast<std::uint16_t>(high.value_or(0xFF) << 8 | low.value_or(0xFF)), low && high};
  }

  const MemoryImage& image_;
};

bool StartsItem(const std::vector<ProgramItem>& items, std::int64_t address) {
  const auto at = std::lower_bound(items.begin(), items.end(), address,
                                   [](const ProgramItem& item, std::int64_t a) { return item.Address() < a; });
  return at != items.end() && at->Address() == address;
}

void NoteSymbols(const Instruction& instruction, const Part& part, UsedSymbols& symbols,
                 std::array<bool, kOperandSymbols.size()>& operandsUsed) {
  const auto file = instruction.ValueOf(OperandKind::File);
  const auto access = instruction.ValueOf(OperandKind::Access);
  const std::optional<std::uint32_t> fileAddress =
      file ? part.FileAddress(static_cast<std::uint32_t>(*file), static_cast<std::uint32_t>(*access)) : std::nullopt;
  const auto noteRegister = [&](std::uint32_t address) {
    if (const auto name = part.RegisterName(address)) symbols.registers.emplace(address, *name);
  };
  for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
    const Operand operand = instruction.OperandAt(i);
    switch (operand.kind) {
      case OperandKind::File:
        if (fileAddress) noteRegister(*fileAddress);
        break;
      case OperandKind::DataAddress: noteRegister(static_cast<std::uint32_t>(operand.value)); break;
      case OperandKind::Bit:
        if (!fileAddress) break;
        if (const auto name = part.BitName(*fileAddress, static_cast<std::uint32_t>(operand.value))) {
          symbols.bits.emplace(*name, static_cast<std::uint32_t>(operand.value));
        }
        break;
      case OperandKind::Access:
      case OperandKind::Destination:
      case OperandKind::Fast:
      case OperandKind::Fsr:
        if (const OperandSymbol* symbol = SymbolOf(operand.kind, operand.value)) {
          operandsUsed[static_cast<std::size_t>(symbol - kOperandSymbols.data())] = true;
        }
        break;
      case OperandKind::Literal:
      case OperandKind::AddressLiteral:
      case OperandKind::Target:
      case OperandKind::Word: break;
    }
  }
}

}  // namespace

bool Program::Labelled(std::int64_t target) const {
  if (target < 0 || target >= kProgramMemoryEnd / 2) return false;
  return !ReferencesTo(static_cast<std::uint32_t>(target)).empty();
}

std::span<const Reference> Program::ReferencesTo(std::uint32_t target) const {
  const auto first = std::lower_bound(references.begin(), references.end(), Reference{target, 0});
  const auto last = std::lower_bound(first, references.end(), Reference{target + 1, 0});
  return {first, last};
}

Program Analyse(const MemoryImage& image, const Part& part) {
  Program program;
  const Sweep sweep(image);
  for (auto next = image.NextDefined(0); next && *next < kProgramMemoryEnd;) {
    program.items.push_back(sweep.ItemAt(*next / 2));
    const ProgramItem& item = program.items.back();
    next = image.NextDefined(2 * (item.Address() + item.size));
  }

  std::array<bool, kOperandSymbols.size()> operandsUsed{};
  for (const ProgramItem& item : program.items) {
    if (!item.IsInstruction()) continue;
    NoteSymbols(item.instruction, part, program.symbols, operandsUsed);
    const std::optional<std::int32_t> target = item.instruction.Target();
    if (target && StartsItem(program.items, *target)) {
      program.references.push_back({static_cast<std::uint32_t>(*target), item.Address()});
    }
  }
  std::sort(program.references.begin(), program.references.end());
  for (std::size_t i = 0; i < kOperandSymbols.size(); ++i) {
    if (operandsUsed[i]) program.symbols.operands.push_back(&kOperandSymbols[i]);
  }
  return program;
}

}  // namespace p18dis
