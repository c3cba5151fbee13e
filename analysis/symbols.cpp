#include "analysis/symbols.h"

#include <array>
#include <bitset>
#include <unordered_map>
#include <unordered_set>

#include "decoder/by_operands.h"

namespace p18dis {
namespace {

// Notes which symbols the instructions use, by value, and names them once all are noted.
class SymbolCollector {
 public:
  // Notes the symbols of `instruction`, item `item` of `program`.
  void Note(const Program& program, std::size_t item) {
    const Instruction& instruction = program.items[item].instruction;
    // A banked operand names an address by the bank it is in, which its operands alone do not tell.
    const bool banked = instruction.ValueOf(OperandKind::Access) == 1 && program.BankOf(item);
    if (Noted* noted = banked ? nullptr : notedOperands_.PlaceOf(instruction)) {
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
    const std::optional<std::uint32_t> fileAddress =
        file ? program.FileAddressAt(item, *file, access.value_or(0)) : std::nullopt;
    for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
      const Operand operand = operands[i];
      const auto value = static_cast<std::uint32_t>(operand.value);
      switch (operand.kind) {
        case OperandKind::File:
          if (fileAddress) registers_.set(*fileAddress);
          break;
        case OperandKind::DataAddress: registers_.set(value); break;
        case OperandKind::AddressLiteral:
          if (value < kDataAddresses) literals_.set(value);
          break;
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
        case OperandKind::Target:
        case OperandKind::Offset:
        case OperandKind::Word: break;
      }
    }
  }

  // The symbols noted that have names: those of `part` for registers and
  // bits, where the name is the file's only one of that spelling. W, F, A
  // and the other operand symbols come first, then registers, then bits; a
  // bit name that two bits of different numbers share is left to neither.
  // The reader's names of data addresses come first, for registers and
  // for the addresses LFSR loads.
  UsedSymbols Named(const Part& part, const Notes& notes) const {
    UsedSymbols used(part.DataEnd());
    std::unordered_set<std::string_view> taken;
    for (std::size_t i = 0; i < kOperandSymbols.size(); ++i) {
      taken.insert(kOperandSymbols[i].name);
      if (operands_[i]) used.operands.push_back(&kOperandSymbols[i]);
    }
    for (const RamNameNote& ram : notes.ramNames) {
      if (ram.address < kDataAddresses && (registers_[ram.address] || literals_[ram.address])) {
        used.NameByReader(ram.address, ram.name);
      }
    }
    for (std::size_t address = registers_._Find_first(); address < registers_.size();
         address = registers_._Find_next(address)) {
      if (notes.RamNameAt(static_cast<std::uint32_t>(address))) continue;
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
  std::bitset<kDataAddresses> literals_;  // loaded by LFSR
  std::bitset<kDataAddresses * kBitsPerRegister> bits_;
};

}  // namespace

void NameTheSymbols(Program& program) {
  SymbolCollector symbols;
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    // Words of an instruction gpasm will not write name its registers in their comment.
    if (Runs(program.items[i].Kind())) symbols.Note(program, i);
  }
  program.symbols = symbols.Named(program.part, program.notes);
}

}  // namespace p18dis
