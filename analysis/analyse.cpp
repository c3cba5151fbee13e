#include "model/program.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <unordered_map>
#include <unordered_set>

#include "decoder/by_operands.h"
#include "analysis/data_reading.h"
#include "analysis/flow.h"
#include "analysis/runs.h"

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
  // Words from byte `reservedFirst` to `reservedLast` hold no program.
  Sweep(const MemoryImage& image, std::uint32_t reservedFirst, std::uint32_t reservedLast)
      : image_(image), reservedFirst_(reservedFirst), reservedLast_(reservedLast) {}

  // Adds to `items` the item whose first word stands at `address`, which the image touches.
  void AddItemAt(std::uint32_t address, std::vector<ProgramItem>& items) const {
    const Word first = WordAt(address);
    const OpcodeRow& row = FindOpcode(first.value);
    const auto item = [&](std::uint16_t second, std::uint8_t size, std::optional<DataReason> reason) -> ProgramItem& {
      return items.emplace_back(Instruction(row, first.value, second, static_cast<std::int32_t>(address)), size,
                                reason);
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

 private:
  struct Word {
    std::uint16_t value;  // a byte the image lacks reads as FFh, erased memory
    bool low;             // the image defines the low byte
    bool high;            // and the high byte
  };

  Word WordAt(std::uint32_t address) const {
    const std::uint32_t byte = 2 * address;
    if (byte >= kProgramMemoryEnd || (byte >= reservedFirst_ && byte <= reservedLast_)) return {0xFFFF, false, false};
    const MemoryImage::WordBytes word = image_.WordAt(byte);
    return {word.value, (word.defined & 1) != 0, (word.defined & 2) != 0};
  }

  const MemoryImage& image_;
  std::uint32_t reservedFirst_;
  std::uint32_t reservedLast_;
};

// Notes which symbols the instructions use, by value, and names them once all are noted.
class SymbolCollector {
 public:
  void Note(const Instruction& instruction, const Part& part) {
    if (Noted* noted = notedOperands_.PlaceOf(instruction)) {
      if (noted->yes) return;
      noted->yes = true;
    }
    std::array<Operand, 3> operands{};
    std::optional<std::uint32_t> file, access;
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
      operands[i] = instruction.OperandAt(i);
      if (operands[i].kind == OperandKind::File) file = static_cast<std::uint32_t>(operands[i].value);
      if (operands[i].kind == OperandKind::Access) access = static_cast<std::uint32_t>(operands[i].value);
    }
    const std::optional<std::uint32_t> fileAddress = file ? part.FileAddress(*file, access.value_or(0)) : std::nullopt;
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
      const Operand operand = operands[i];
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

  // The symbols noted that have names: those of `part` for registers and
  // bits, where the name is the file's only one of that spelling. W, F, A
  // and the other operand symbols come first, then registers, then bits; a
  // bit name that two bits of different numbers share is left to neither.
  UsedSymbols Named(const Part& part) const {
    UsedSymbols used;
    std::unordered_set<std::string_view> taken;
    for (std::size_t i = 0; i < kOperandSymbols.size(); ++i) {
      taken.insert(kOperandSymbols[i].name);
      if (operands_[i]) used.operands.push_back(&kOperandSymbols[i]);
    }
    for (std::size_t address = registers_._Find_first(); address < registers_.size();
         address = registers_._Find_next(address)) {
      const auto name = part.RegisterName(static_cast<std::uint32_t>(address));
      if (name && taken.insert(*name).second) used.NameRegister(static_cast<std::uint32_t>(address), *name);
    }
    // The bits noted with their names, by place; a name none once two numbers share it.
    std::vector<std::pair<std::uint32_t, std::string_view>> named;
    std::unordered_map<std::string_view, std::optional<std::uint32_t>> numbers;
    for (std::size_t place = bits_._Find_first(); place < bits_.size(); place = bits_._Find_next(place)) {
      const auto bit = static_cast<std::uint32_t>(place % kBitsPerRegister);
      const auto name = part.BitName(static_cast<std::uint32_t>(place / kBitsPerRegister), bit);
      if (!name || taken.contains(*name)) continue;
      named.emplace_back(static_cast<std::uint32_t>(place), *name);
      const auto [found, added] = numbers.emplace(*name, bit);
      if (!added && found->second != bit) found->second = std::nullopt;
    }
    for (const auto& [place, name] : named) {
      if (numbers.at(name)) used.NameBit(place / kBitsPerRegister, place % kBitsPerRegister, name);
    }
    return used;
  }

 private:
  static constexpr std::uint32_t kDataAddresses = UsedSymbols::kDataAddresses;
  static constexpr std::uint32_t kBitsPerRegister = UsedSymbols::kBitsPerRegister;

  // Operands noted once need no second look.
  struct Noted {
    bool yes = false;
  };
  ByOperands<Noted> notedOperands_;
  std::bitset<kOperandSymbols.size()> operands_;
  std::bitset<kDataAddresses> registers_;
  std::bitset<kDataAddresses * kBitsPerRegister> bits_;
};

// The loads of the tables' addresses that may be written with their
// labels: one table and byte to a MOVLW, by item.
std::vector<AddressLoad> LoadsOfTables(std::vector<AddressLoad> loads, const WordSet& tables) {
  std::erase_if(loads, [&](const AddressLoad& load) { return !tables.Contains(load.table); });
  std::sort(loads.begin(), loads.end());
  loads.erase(std::unique(loads.begin(), loads.end()), loads.end());
  // A MOVLW whose constant serves two tables or two bytes keeps its number.
  std::vector<AddressLoad> kept;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    const bool shared =
        (i > 0 && loads[i - 1].item == loads[i].item) || (i + 1 < loads.size() && loads[i + 1].item == loads[i].item);
    if (!shared) kept.push_back(loads[i]);
  }
  return kept;
}

}  // namespace

void UsedSymbols::NameRegister(std::uint32_t dataAddress, std::string_view name) {
  registerNames_.at(dataAddress) = name;
}

void UsedSymbols::NameBit(std::uint32_t dataAddress, std::uint32_t bit, std::string_view name) {
  bitNameAt_.at(std::size_t{dataAddress} * kBitsPerRegister + bit) = static_cast<std::uint16_t>(bitNames_.size());
  bitNames_.push_back(name);
}

std::map<std::uint32_t, std::string_view> UsedSymbols::Registers() const {
  std::map<std::uint32_t, std::string_view> named;
  for (std::uint32_t address = 0; address < kDataAddresses; ++address) {
    if (!registerNames_[address].empty()) named.emplace(address, registerNames_[address]);
  }
  return named;
}

std::map<std::string_view, std::uint32_t> UsedSymbols::BitNumbers() const {
  std::map<std::string_view, std::uint32_t> numbers;
  for (std::size_t place = 0; place < bitNameAt_.size(); ++place) {
    if (bitNameAt_[place] != kNoBitName) numbers.emplace(bitNames_[bitNameAt_[place]], place % kBitsPerRegister);
  }
  return numbers;
}

Program Analyse(const MemoryImage& image, const Part& part) {
  Program program;
  WordSet itemStarts;
  // Most items are one whole word.
  program.items.reserve(image.DefinedCount() / 2);
  // Parts that keep their configuration at the top of program memory: it is no program.
  const std::uint32_t configurationFirst = part.ConfigurationFirst();
  const std::uint32_t configurationLast = part.ConfigurationLast();
  const Sweep sweep(image, configurationFirst, configurationLast);
  for (auto next = image.NextDefined(0); next && *next < kProgramMemoryEnd;) {
    if (*next >= configurationFirst && *next <= configurationLast) {
      next = configurationLast + 1 < kProgramMemoryEnd ? image.NextDefined(configurationLast + 1) : std::nullopt;
      continue;
    }
    sweep.AddItemAt(*next / 2, program.items);
    const ProgramItem& item = program.items.back();
    itemStarts.Insert(item.Address());
    next = image.NextDefined(2 * (item.Address() + item.size));
  }

  // What instructions branch to, where an item starts: straight-line code
  // ends there. Read once; what becomes data drops out below.
  std::vector<Jump> jumps;
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    const ProgramItem& item = program.items[i];
    if (!item.IsInstruction()) continue;
    const std::optional<std::int32_t> target = item.instruction.Target();
    // Only the start of an item can carry a label.
    if (target && *target >= 0 && static_cast<std::uint32_t>(*target) < kProgramWords &&
        itemStarts.Contains(static_cast<std::uint32_t>(*target))) {
      program.labelled.Insert(static_cast<std::uint32_t>(*target));
      jumps.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(*target)});
    }
  }
  const ConstantLoads loads = ReadTheFlow(program.items, program.labelled);
  const std::vector<std::uint32_t> tables = ReadTheData(program.items, loads.tables);
  // What became data refers to nothing.
  std::erase_if(jumps, [&](const Jump& jump) { return !program.items[jump.item].IsInstruction(); });
  program.labelled.Clear();
  for (const Jump& jump : jumps) program.labelled.Insert(jump.target);
  for (const std::uint32_t table : tables) program.dataLabelled.Insert(table);
  program.addressLoads = LoadsOfTables(loads.addressLoads, program.dataLabelled);

  SymbolCollector symbols;
  for (const ProgramItem& item : program.items) {
    if (item.IsInstruction()) symbols.Note(item.instruction, part);
  }
  program.symbols = symbols.Named(part);
  MarkRuns(program.items);
  NameTheReferrers(program, jumps);
  return program;
}

}  // namespace p18dis
