#include "analysis/flow.h"

#include "analysis/vector_table.h"

namespace p18dis {
namespace {

// The interrupt vectors' places from the high-priority one, in words.
constexpr std::uint32_t kHighPriority = 0x4;  // from the reset vector
constexpr std::uint32_t kLowPriority = 0x8;   // from the high-priority vector

class FlowReader {
 public:
  explicit FlowReader(Program& program) : program_(program), items_(program.items) {}

  ConstantLoads Read(const WordSet& targets) {
    if (items_.empty()) return {};
    const WordAddress base = items_.front().Address();
    program_.vectors.push_back({base, Vector::Reset});
    Reach(program_.IndexAt(base.Value()), true);
    ConstantLoads loads = ReadAll(targets);
    if (VectorTableOn(program_)) {
      VectorTable table = FindVectorBase(program_, targets);
      for (const VectorEntry& vector : ReadVectorTable(program_, table)) {
        program_.vectors.push_back(vector);
        Reach(program_.IndexAt(vector.address.Value()), true);
      }
      program_.vectorTable = table;
      return ReadAll(targets);
    }
    // The newer core's two vectors stand where IVTBASE points, once the start-up code sets it.
    WordAddress high = base + kHighPriority;
    if (program_.part.FamilyOfPart().enhancedCore) {
      if (const VectorTable table = FindVectorBase(program_, targets); table.set) high = WordAddressOf(table.base);
    }
    for (const auto& [at, vector] :
         {std::pair{high, Vector::HighPriority}, {high + kLowPriority, Vector::LowPriority}}) {
      const std::optional<std::size_t> index = program_.IndexAt(at.Value());
      if (!StartsCode(index)) continue;
      program_.vectors.push_back({at, vector});
      Reach(index, true);
      loads = ReadAll(targets);
    }
    return loads;
  }

 private:
  // Whether an interrupt vector at item `at` starts code of its own: not
  // run into by what went before, and instructions up to where its flow
  // first ends.
  bool StartsCode(std::optional<std::size_t> at) const {
    if (!at || items_[*at].reached) return false;
    for (std::optional<std::size_t> index = at; index; index = Next(items_, index)) {
      if (!items_[*index].DecodesAsInstruction()) return false;
      if (EndsTheFlow(items_, *index)) return true;
    }
    return true;
  }

  // Follows the flow to its end; code that the reached code calls through
  // constants leads to more code, which may load more.
  ConstantLoads ReadAll(const WordSet& targets) {
    for (;;) {
      Drain();
      ConstantLoads loads = ReadConstantLoads(items_, targets);
      for (const WordAddress target : loads.codeTargets) Reach(program_.IndexAt(target.Value()), true);
      if (pending_.empty()) return loads;
    }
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
    if (!Runs(item.Kind())) return;
    for (const Successor& next : SuccessorsOf(program_, index)) Reach(next.index, next.entry);
    if (WritesPcl(item.instruction)) ReachJumpTable(index);
  }

  // A computed jump: the entries of the table that follows are code, each
  // a jump (BRA, GOTO) or a return of a literal (RETLW).
  void ReachJumpTable(std::size_t index) {
    for (std::optional<std::size_t> entry = Next(items_, index); entry; entry = Next(items_, entry)) {
      const ProgramItem& item = items_[*entry];
      const Instruction& instruction = item.instruction;
      const bool jumps = instruction.FlowOf() == Flow::Jumps;
      const bool returnsLiteral =
          instruction.FlowOf() == Flow::Returns && instruction.ValueOf(OperandKind::Character).has_value();
      if (item.Kind() != ItemKind::Instruction || !(jumps || returnsLiteral)) return;
      items_[*entry].tableEntry = true;
      Reach(entry);
    }
  }

  Program& program_;
  std::vector<ProgramItem>& items_;
  std::vector<std::size_t> pending_;
};

}  // namespace

Successors SuccessorsOf(const Program& program, std::size_t index) {
  const std::optional<std::int32_t> target = program.items[index].instruction.Target();
  return SuccessorsOf(program, index, target ? program.IndexAt(*target) : std::nullopt);
}

ConstantLoads ReadTheFlow(Program& program, const WordSet& targets) { return FlowReader(program).Read(targets); }

}  // namespace p18dis
