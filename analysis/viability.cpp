#include "analysis/viability.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "analysis/flow.h"

namespace p18dis {
namespace {

// Viability is the largest set of items that each hold it: an item loses it
// when what its flow goes on to lost it, which the items that go on to it
// learn in turn.
class Viability {
 public:
  explicit Viability(const Program& program) : program_(program), items_(program.items), viable_(items_.size()) {}

  std::vector<bool> Find() {
    for (std::size_t i = 0; i < items_.size(); ++i) viable_[i] = Candidate(i);
    ListTheJumpers();
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (viable_[i] && !Holds(i)) Drop(i);
    }
    while (!dropped_.empty()) {
      const std::size_t index = dropped_.back();
      dropped_.pop_back();
      // Those that run on into it: the item before, and a skip two before.
      for (std::size_t back = 1; back <= 2 && back <= index; ++back) {
        if (viable_[index - back] && !Holds(index - back)) Drop(index - back);
      }
      const auto first = std::ranges::lower_bound(jumpers_, std::pair{static_cast<std::uint32_t>(index), 0u});
      for (auto jumper = first; jumper != jumpers_.end() && jumper->first == index; ++jumper) {
        if (viable_[jumper->second]) Drop(jumper->second);
      }
    }
    return std::move(viable_);
  }

 private:
  // The viable items that branch, call or jump somewhere, by where (a
  // target, then the item): fewer by far than the items.
  void ListTheJumpers() {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (!viable_[i] || !items_[i].instruction.Target()) continue;
      const std::optional<std::size_t> target = program_.IndexAt(*items_[i].instruction.Target());
      if (target) jumpers_.emplace_back(static_cast<std::uint32_t>(*target), static_cast<std::uint32_t>(i));
    }
    std::ranges::sort(jumpers_);
  }

  bool Candidate(std::size_t i) const {
    const ProgramItem& item = items_[i];
    return !item.IsCode() && item.DecodesAsInstruction() && !program_.DataLabelled(item.Address());
  }

  // Whether the flow after item `i` goes on only to code or viable items,
  // as many as the instruction's flow asks for.
  bool Holds(std::size_t i) const {
    const Instruction& instruction = items_[i].instruction;
    std::size_t expected = 0;
    switch (instruction.FlowOf()) {
      case Flow::FallsThrough:
      case Flow::Jumps: expected = 1; break;
      case Flow::Skips:
      case Flow::Branches:
      case Flow::Calls: expected = 2; break;
      case Flow::Returns:
      case Flow::Resets: expected = 0; break;
      case Flow::Undefined: return false;
    }
    // A computed jump goes where the code computes.
    if (WritesPcl(instruction)) expected = 0;
    std::size_t found = 0;
    for (const Successor& next : SuccessorsOf(program_, i)) {
      if (!items_[next.index].IsCode() && !viable_[next.index]) return false;
      ++found;
    }
    return found >= expected;
  }

  void Drop(std::size_t i) {
    viable_[i] = false;
    dropped_.push_back(i);
  }

  const Program& program_;
  const std::vector<ProgramItem>& items_;
  std::vector<bool> viable_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> jumpers_;
  std::vector<std::size_t> dropped_;
};

}  // namespace

std::vector<bool> ViableCode(const Program& program) { return Viability(program).Find(); }

}  // namespace p18dis
