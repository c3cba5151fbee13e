#include "analysis/flow.h"

#include <algorithm>
#include <optional>

namespace p18dis {
namespace {

// The vectors' places from the start of the program, in words.
constexpr std::pair<std::uint32_t, Vector> kVectors[] = {
    {0x0, Vector::Reset}, {0x4, Vector::HighPriority}, {0xC, Vector::LowPriority}};

class FlowReader {
 public:
  explicit FlowReader(Program& program) : program_(program), items_(program.items) {}

  ConstantLoads Read(const WordSet& targets) {
    if (items_.empty()) return {};
    for (const VectorEntry& vector : program_.vectors) Reach(Find(vector.address.Value()), true);
    for (;;) {
      Drain();
      // Code the reached code calls through constants leads to more code, which may load more.
      ConstantLoads loads = ReadConstantLoads(items_, targets);
      for (const WordAddress target : loads.codeTargets) Reach(Find(target.Value()), true);
      if (pending_.empty()) return loads;
    }
  }

 private:
  std::optional<std::size_t> Find(std::int64_t address) const { return program_.IndexAt(address); }

  // The item that directly follows item `index`, if one does.
  std::optional<std::size_t> Next(std::optional<std::size_t> index) const {
    if (!index || *index + 1 >= items_.size()) return std::nullopt;
    const ProgramItem& item = items_[*index];
    if (!item.FollowedBy(items_[*index + 1])) return std::nullopt;
    return *index + 1;
  }

  void Drain() {
    while (!pending_.empty()) {
      const std::size_t index = pending_.back();
      pending_.pop_back();
      Follow(index);
    }
  }

  void Reach(std::optional<std::size_t> index, bool entry = false) {
    if (!index) return;
    ProgramItem& item = items_[*index];
    item.entry = item.entry || entry;
    if (item.reached) return;
    item.reached = true;
    pending_.push_back(*index);
  }

  void Follow(std::size_t index) {
    const ProgramItem& item = items_[index];
    // Data the CPU cannot run as an instruction ends the flow; a word that
    // is no instruction of the table but runs as a NOP does not.
    if (!item.Runs()) return;
    const Instruction& instruction = item.instruction;
    const std::optional<std::int32_t> target = instruction.Target();
    switch (instruction.FlowOf()) {
      case Flow::FallsThrough: Reach(Next(index)); break;
      case Flow::Skips:
        Reach(Next(index));
        Reach(Next(Next(index)));
        break;
      case Flow::Branches:
        Reach(Next(index));
        if (target) Reach(Find(*target));
        break;
      case Flow::Jumps:
        if (target) Reach(Find(*target));
        break;
      case Flow::Calls:
        if (target) Reach(Find(*target), true);
        Reach(Next(index));
        break;
      case Flow::Returns:
      case Flow::Resets:
      case Flow::Undefined: break;
    }
    if (item.IsInstruction() && RegisterWritten(instruction, kSmallestAccessSplit) == kPcl) ReachJumpTable(index);
  }

  // A computed jump: the entries of the table that follows are code, each
  // a jump (BRA, GOTO) or a return of a literal (RETLW).
  void ReachJumpTable(std::size_t index) {
    for (std::optional<std::size_t> entry = Next(index); entry; entry = Next(entry)) {
      const ProgramItem& item = items_[*entry];
      const Instruction& instruction = item.instruction;
      const bool jumps = instruction.FlowOf() == Flow::Jumps;
      const bool returnsLiteral =
          instruction.FlowOf() == Flow::Returns && instruction.ValueOf(OperandKind::Character).has_value();
      if (!item.IsInstruction() || !(jumps || returnsLiteral)) return;
      items_[*entry].tableEntry = true;
      Reach(entry);
    }
  }

  Program& program_;
  std::vector<ProgramItem>& items_;
  std::vector<std::size_t> pending_;
};

}  // namespace

void FindTheVectors(Program& program) {
  const std::vector<ProgramItem>& items = program.items;
  const WordAddress base = items.empty() || items.front().Address() == WordAddress(0) ? WordAddress(0)
                                                                                       : items.front().Address();
  for (const auto& [offset, vector] : kVectors) program.vectors.push_back({base + offset, vector});
}

ConstantLoads ReadTheFlow(Program& program, const WordSet& targets) { return FlowReader(program).Read(targets); }

}  // namespace p18dis
