#include "analysis/flow.h"

#include <algorithm>

#include "analysis/constant_rows.h"
#include "analysis/noted_facts.h"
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
    ReachTheMarkedCode();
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

  // The reader marked these as code: each item is followed, the first an entry.
  void ReachTheMarkedCode() {
    for (const MarkNote& mark : program_.notes.marks) {
      if (mark.kind != MarkKind::Code) continue;
      const std::span<ProgramItem> marked = ItemsWithin(program_, mark.begin, mark.end);
      for (ProgramItem& item : marked) Reach(static_cast<std::size_t>(&item - items_.data()), &item == marked.data());
    }
  }

  void Reach(std::optional<std::size_t> index, bool entry = false) {
    if (!index) return;
    ProgramItem& item = items_[*index];
    // The reader marked it as data: the flow stops there.
    if (item.data) {
      const MarkNote* mark = program_.notes.MarkAt(ByteAddressOf(item.Address()));
      if (mark && mark->kind == MarkKind::Data) return;
    }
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

  // A computed jump: the entries of the table that follows are code. Where
  // the code multiplied the index by a stride first (MULLW n), each entry is
  // a block of n bytes that ends in a jump or a return; else each is one
  // instruction that goes elsewhere: a jump (BRA, GOTO), a return (RETLW,
  // RETURN) or a RESET.
  void ReachJumpTable(std::size_t index) {
    if (const std::optional<std::uint32_t> stride = EntryStride(index)) {
      ReachBlocks(index, *stride);
      return;
    }
    for (std::optional<std::size_t> entry = Next(items_, index); entry; entry = Next(items_, entry)) {
      const ProgramItem& item = items_[*entry];
      const Flow flow = item.instruction.FlowOf();
      if (item.Kind() != ItemKind::Instruction ||
          (flow != Flow::Jumps && flow != Flow::Returns && flow != Flow::Resets)) {
        return;
      }
      items_[*entry].tableEntry = true;
      AddEntry(index, *entry);
    }
  }

  // The bytes from one entry of the table after the computed jump at item
  // `index` to the next: what a MULLW in the straight-line code before it
  // multiplies the index by, if one does.
  std::optional<std::uint32_t> EntryStride(std::size_t index) const {
    for (std::size_t back = 1; back <= kStrideSearch && back <= index; ++back) {
      const ProgramItem& item = items_[index - back];
      if (item.Kind() != ItemKind::Instruction || !item.FollowedBy(items_[index - back + 1])) return std::nullopt;
      if (&item.instruction.Row() == &kMullw) {
        const auto stride = static_cast<std::uint32_t>(*item.instruction.ValueOf(OperandKind::Literal));
        return stride >= 2 && StartsWord(ByteAddress(stride)) ? std::optional(stride) : std::nullopt;
      }
      if (item.instruction.FlowOf() != Flow::FallsThrough) return std::nullopt;
    }
    return std::nullopt;
  }

  // The blocks of `stride` bytes after the computed jump at item `index`,
  // as long as each is instructions that end, at its end, in a jump or a return.
  void ReachBlocks(std::size_t index, std::uint32_t stride) {
    ByteAddress start = ByteAddressOf(items_[index].End());
    for (std::uint32_t entry = 0; entry < kMostEntries; ++entry, start = start + stride) {
      const std::optional<std::size_t> first = program_.IndexAt(WordAddressOf(start).Value());
      if (!first || !IsBlock(*first, WordAddressOf(start + stride))) return;
      AddEntry(index, *first);
    }
  }

  // Whether the items from `first` on are instructions up to `end`, where
  // the last ends in a jump or a return.
  bool IsBlock(std::size_t first, WordAddress end) const {
    for (std::optional<std::size_t> at = first; at; at = Next(items_, at)) {
      const ProgramItem& item = items_[*at];
      if (item.Kind() != ItemKind::Instruction || item.End() > end) return false;
      if (item.End() == end) {
        const Flow flow = item.instruction.FlowOf();
        return flow == Flow::Jumps || flow == Flow::Returns || flow == Flow::Resets;
      }
    }
    return false;
  }

  void AddEntry(std::size_t jump, std::size_t entry) {
    program_.computedJumps.push_back({static_cast<std::uint32_t>(jump), static_cast<std::uint32_t>(entry)});
    Reach(entry);
  }

  // How far back from a computed jump a MULLW may stand, and how many entries an index of a byte reaches.
  static constexpr std::size_t kStrideSearch = 4;
  static constexpr std::uint32_t kMostEntries = 256;

  Program& program_;
  std::vector<ProgramItem>& items_;
  std::vector<std::size_t> pending_;
};

}  // namespace

Successors SuccessorsOf(const Program& program, std::size_t index) {
  const std::optional<std::int32_t> target = program.items[index].instruction.Target();
  return SuccessorsOf(program, index, target ? program.IndexAt(*target) : std::nullopt);
}

ConstantLoads ReadTheFlow(Program& program, const WordSet& targets) {
  ConstantLoads loads = FlowReader(program).Read(targets);
  std::ranges::sort(program.computedJumps);
  return loads;
}

}  // namespace p18dis
