#include "analysis/cross_references.h"

#include <algorithm>
#include <array>
#include <optional>

namespace p18dis {
namespace {

constexpr std::array<std::string_view, 7> kUseTexts = {
    "calls", "jumps to", "branches to", "loads its address", "holds its address", "reads", "writes",
};

UseKind KindOfReference(const Program& program, const Reference& reference) {
  if (reference.throughTable) return UseKind::HoldsAddress;
  const ProgramItem* item = program.ItemHolding(reference.referrer);
  if (!item) return UseKind::JumpsTo;
  switch (item->instruction.FlowOf()) {
    case Flow::Calls: return UseKind::Calls;
    case Flow::Branches: return UseKind::BranchesTo;
    default: return UseKind::JumpsTo;
  }
}

// What an instruction does to the data address of operand `index`.
UseKind KindOfDataOperand(const Instruction& instruction, std::size_t index) {
  const OperandKind kind = instruction.OperandAt(index).kind;
  if (kind == OperandKind::AddressLiteral) return UseKind::LoadsAddress;
  switch (instruction.Row().writes) {
    case FileWrite::Always:
      // MOVFF and its kin read the first address and write the last.
      return kind == OperandKind::DataAddress && index + 1 != instruction.OperandCount() ? UseKind::Reads
                                                                                         : UseKind::Writes;
    case FileWrite::ByDestination:
      return instruction.ValueOf(OperandKind::Destination) == 1 ? UseKind::Writes : UseKind::Reads;
    case FileWrite::Never:
    case FileWrite::W: break;
  }
  return UseKind::Reads;
}

// Each data address item `item` names, with the index of its operand.
template <typename Visit>
void ForEachDataAddress(const Program& program, std::size_t item, Visit visit) {
  const Instruction& instruction = program.items[item].instruction;
  for (std::size_t i = 0; i < instruction.OperandCount(); ++i) {
    const Operand operand = instruction.OperandAt(i);
    const auto value = static_cast<std::uint32_t>(operand.value);
    if (operand.kind == OperandKind::File) {
      const auto access = static_cast<std::uint32_t>(instruction.ValueOf(OperandKind::Access).value_or(0));
      if (const std::optional<std::uint32_t> address = program.FileAddressAt(item, value, access)) visit(*address, i);
    } else if (operand.kind == OperandKind::DataAddress || operand.kind == OperandKind::AddressLiteral) {
      visit(value, i);
    }
  }
}

// Gives each use of code the place it stands in, as the notes name a
// referrer: the last label of code at or before it in its run, else the run's start.
std::vector<Use> InTheirRoutines(const Program& program, std::vector<Use> uses) {
  for (Use& use : uses) {
    std::optional<std::size_t> item = program.IndexAt(WordAddressOf(use.at).Value());
    if (!item || !Runs(program.items[*item].Kind())) continue;
    while (!program.items[*item].startsRun && !program.labelled.Contains(program.items[*item].Address())) --*item;
    use.routine = program.items[*item].Address();
  }
  return uses;
}

}  // namespace

std::string_view UseText(UseKind kind) { return kUseTexts[static_cast<std::size_t>(kind)]; }

std::vector<Use> UsesOfProgramAddress(const Program& program, ByteAddress target) {
  std::vector<Use> uses;
  if (StartsWord(target)) {
    const WordAddress word = WordAddressOf(target);
    const auto [first, last] = std::equal_range(
        program.references.begin(), program.references.end(), Reference{word, WordAddress(0), WordAddress(0)},
        [](const Reference& a, const Reference& b) { return a.target < b.target; });
    for (auto reference = first; reference != last; ++reference) {
      uses.push_back({ByteAddressOf(reference->referrer), KindOfReference(program, *reference)});
    }
  }
  for (const AddressLoad& load : program.addressLoads) {
    if (load.target == target) uses.push_back({ByteAddressOf(load.item), UseKind::LoadsAddress});
  }
  // An entry of the vector table holds its handler's address.
  if (program.vectorTable && StartsWord(target)) {
    for (const VectorEntry& vector : program.vectors) {
      if (vector.vector != Vector::Numbered || ByteAddressOf(vector.address) != target) continue;
      uses.push_back({program.vectorTable->base + BytesOfWords(vector.number), UseKind::HoldsAddress});
    }
  }
  std::ranges::sort(uses);
  uses.erase(std::unique(uses.begin(), uses.end()), uses.end());
  return InTheirRoutines(program, std::move(uses));
}

std::vector<Use> UsesOfDataAddress(const Program& program, std::uint32_t address) {
  std::vector<Use> uses;
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    if (!Runs(program.items[i].Kind())) continue;
    ForEachDataAddress(program, i, [&](std::uint32_t named, std::size_t operand) {
      if (named == address) {
        uses.push_back(
            {ByteAddressOf(program.items[i].Address()), KindOfDataOperand(program.items[i].instruction, operand)});
      }
    });
  }
  return InTheirRoutines(program, std::move(uses));
}

std::vector<std::uint32_t> DataAddressesOf(const Program& program, std::size_t item) {
  std::vector<std::uint32_t> addresses;
  if (Runs(program.items[item].Kind())) {
    ForEachDataAddress(program, item, [&](std::uint32_t address, std::size_t) { addresses.push_back(address); });
  }
  return addresses;
}

}  // namespace p18dis
