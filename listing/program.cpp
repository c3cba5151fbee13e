#include "listing/program.h"

#include <algorithm>
#include <array>
#include <bitset>

#include "listing/flow.h"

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
    const Word first = WordAt(address);
    const OpcodeRow& row = FindOpcode(first.value);
    const auto item = [&](std::uint16_t second, std::uint8_t size, std::optional<DataReason> reason) {
      return ProgramItem{Instruction(row, first.value, second, static_cast<std::int32_t>(address)), size, false, false,
                         reason};
    };
    if (!first.low || !first.high) return item(0, 1, first.low ? DataReason::OnlyLowByte : DataReason::OnlyHighByte);
    if (row.operands == Operands::RawWord) return item(0, 1, DataReason::NoInstruction);
    if (FactsOf(row.operands).words == 1) return item(0, 1, std::nullopt);

    const Word second = WordAt(address + 1);
    if (!second.low || !second.high) return item(second.value, 1, DataReason::Incomplete);
    // The first word stands alone; the next word is an item of its own.
    if ((second.value & kSecondWordMark) != kSecondWordMark) return item(second.value, 1, DataReason::NoSecondWord);
    ProgramItem whole = item(second.value, 2, std::nullopt);
    whole.dataReason = WhyNotReassembled(whole.instruction);
    return whole;
  }

 private:
  struct Word {
    std::uint16_t value;  // a byte the image lacks reads as FFh, erased memory
    bool low;             // the image defines the low byte
    bool high;            // and the high byte
  };

  Word WordAt(std::uint32_t address) const {
    const std::uint32_t byte = 2 * address;
    if (byte >= kProgramMemoryEnd) return {0xFFFF, false, false};
    const auto [low, high] = image_.PairAt(byte);
    return {static_cast<std::uint16_t>(high.value_or(0xFF) << 8 | low.value_or(0xFF)), low.has_value(),
            high.has_value()};
  }

  const MemoryImage& image_;
};

// Notes which symbols the instructions use, by value, and names them once all are noted.
class SymbolCollector {
 public:
  void Note(const Instruction& instruction, const Part& part) {
    const auto file = instruction.ValueOf(OperandKind::File);
    const std::optional<std::uint32_t> fileAddress =
        file ? part.FileAddress(static_cast<std::uint32_t>(*file),
                                static_cast<std::uint32_t>(*instruction.ValueOf(OperandKind::Access)))
             : std::nullopt;
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
      const Operand operand = instruction.OperandAt(i);
      const auto value = static_cast<std::uint32_t>(operand.value);
      switch (operand.kind) {
        case OperandKind::File:
          if (fileAddress) registers_.set(*fileAddress);
          break;
        case OperandKind::DataAddress: registers_.set(value); break;
        case OperandKind::Bit:
          if (fileAddress) bits_.set(*fileAddress * kBitsPerRegister + value);
          break;
        case OperandKind::Access:
        case OperandKind::Destination:
        case OperandKind::Fast:
        case OperandKind::Fsr:
          if (const OperandSymbol* symbol = SymbolOf(operand.kind, operand.value)) {
            operands_.set(static_cast<std::size_t>(symbol - kOperandSymbols.data()));
          }
          break;
        case OperandKind::Literal:
        case OperandKind::Character:
        case OperandKind::AddressLiteral:
        case OperandKind::Target:
        case OperandKind::Word: break;
      }
    }
  }

  // The symbols noted that have names: those of `part` for registers and bits.
  UsedSymbols Named(const Part& part) const {
    UsedSymbols used;
    for (std::size_t i = 0; i < kOperandSymbols.size(); ++i) {
      if (operands_[i]) used.operands.push_back(&kOperandSymbols[i]);
    }
    for (std::uint32_t address = 0; address < kDataAddresses; ++address) {
      if (registers_[address]) {
        if (const auto name = part.RegisterName(address)) used.registers.emplace(address, *name);
      }
      for (std::uint32_t bit = 0; bit < kBitsPerRegister; ++bit) {
        if (!bits_[address * kBitsPerRegister + bit]) continue;
        if (const auto name = part.BitName(address, bit)) used.bits.emplace(*name, bit);
      }
    }
    return used;
  }

 private:
  static constexpr std::uint32_t kDataAddresses = 0x1000;
  static constexpr std::uint32_t kBitsPerRegister = 8;

  std::bitset<kOperandSymbols.size()> operands_;
  std::bitset<kDataAddresses> registers_;
  std::bitset<kDataAddresses * kBitsPerRegister> bits_;
};

}  // namespace

Program Analyse(const MemoryImage& image, const Part& part) {
  Program program;
  constexpr std::uint32_t kWords = kProgramMemoryEnd / 2;
  std::vector<bool> itemStarts(kWords);
  // Most items are one whole word.
  program.items.reserve(image.DefinedCount() / 2);
  const Sweep sweep(image);
  for (auto next = image.NextDefined(0); next && *next < kProgramMemoryEnd;) {
    program.items.push_back(sweep.ItemAt(*next / 2));
    const ProgramItem& item = program.items.back();
    itemStarts[item.Address()] = true;
    next = image.NextDefined(2 * (item.Address() + item.size));
  }

  SymbolCollector symbols;
  program.labelled.resize(kWords);
  for (const ProgramItem& item : program.items) {
    if (!item.IsInstruction()) continue;
    symbols.Note(item.instruction, part);
    const std::optional<std::int32_t> target = item.instruction.Target();
    // Only the start of an item can carry a label.
    if (!target || *target < 0 || static_cast<std::uint32_t>(*target) >= kWords || !itemStarts[*target]) continue;
    program.references.push_back({static_cast<std::uint32_t>(*target), item.Address()});
    program.labelled[*target] = true;
  }
  std::sort(program.references.begin(), program.references.end());
  program.symbols = symbols.Named(part);
  ReadTheFlow(program.items);
  return program;
}

}  // namespace p18dis
