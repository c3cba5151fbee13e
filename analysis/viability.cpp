#include "analysis/viability.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "analysis/flow.h"

namespace p18dis {

Viability::Viability(const Program& program) : program_(program), items_(program.items), viable_(items_.size()) {
  for (std::size_t i = 0; i < items_.size(); ++i) viable_[i] = Candidate(i);
  ListTheJumpers();
  // From the last item back, each holds if what it runs on into does: that
  // is known by then, but for where it branches to.
  auto jumper = jumpers_.rbegin();
  for (std::size_t i = items_.size(); i-- > 0;) {
    while (jumper != jumpers_.rend() && jumper->first > i) ++jumper;
    const bool jumps = jumper != jumpers_.rend() && jumper->first == i;
    viable_[i] = viable_[i] && Holds(i, jumps ? std::optional<std::size_t>(jumper->second) : std::nullopt);
  }
  for (auto& [first, second] : jumpers_) std::swap(first, second);
  std::ranges::sort(jumpers_);
  for (const auto& [target, jumper] : jumpers_) {
    if (viable_[jumper] && !viable_[target] && !items_[target].IsCode()) Drop(jumper);
  }
  Spread();
}

void Viability::Settled(std::size_t item) {
  if (!viable_[item]) return;
  Drop(item);
  Spread();
}

void Viability::Spread() {
  while (!dropped_.empty()) {
    const std::size_t index = dropped_.back();
    dropped_.pop_back();
    // Those that run on into it: the item before, and a skip two before.
    for (std::size_t back = 1; back <= 2 && back <= index; ++back) {
      if (viable_[index - back] && RunsInto(index - back, index)) Drop(index - back);
    }
    const auto first = std::ranges::lower_bound(jumpers_, std::pair{static_cast<std::uint32_t>(index), 0u});
    for (auto jumper = first; jumper != jumpers_.end() && jumper->first == index; ++jumper) {
      if (viable_[jumper->second]) Drop(jumper->second);
    }
  }
}

bool Viability::RunsInto(std::size_t from, std::size_t to) const {
  const ProgramItem& item = items_[from];
  const Flow flow = item.instruction.FlowOf();
  if (flow == Flow::Jumps || flow == Flow::Returns || flow == Flow::Resets || flow == Flow::Undefined ||
      WritesPcl(item.instruction)) {
    return false;
  }
  const std::optional<std::size_t> next = Next(items_, from);
  return next == to || (flow == Flow::Skips && Next(items_, next) == to);
}

void Viability::ListTheJumpers() {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!viable_[i]) continue;
    const std::optional<std::int32_t> target = items_[i].instruction.Target();
    if (!target) continue;
    if (const std::optional<std::size_t> at = program_.IndexAt(*target)) {
      jumpers_.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(*at));
    }
  }
}

bool Viability::Candidate(std::size_t i) const {
  const ProgramItem& item = items_[i];
  return !item.IsCode() && item.DecodesAsInstruction() && !program_.DataLabelled(item.Address()) &&
         !program_.OddDataLabelled(item.Address());
}

// Whether the flow after item `i`, whose target is item `target` if it
// names one, goes on only to code or viable items, as many as the
// instruction's flow asks for (as far as those after it are known).
bool Viability::Holds(std::size_t i, std::optional<std::size_t> target) const {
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
  for (const Successor& next : SuccessorsOf(program_, i, target)) {
    // Where it branches back to is known only once all are; the jumpers are checked then.
    if (next.index > i && !items_[next.index].IsCode() && !viable_[next.index]) return false;
    ++found;
  }
  return found >= expected;
}

void Viability::Drop(std::size_t i) {
  viable_[i] = false;
  dropped_.push_back(i);
}

}  // namespace p18dis
