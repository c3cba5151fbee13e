#include "listing/runs.h"

#include <algorithm>
#include <optional>

namespace p18dis {
namespace {

// Data that the program does not run as an instruction.
bool IsData(const ProgramItem& item) {
  return !item.IsInstruction() && !(item.reached && item.size == 1 && item.dataReason == DataReason::NoInstruction);
}

bool EndsRun(const std::vector<ProgramItem>& items, std::size_t index) {
  if (!EndsTheFlow(items, index)) return false;
  if (index + 1 == items.size()) return true;
  const ProgramItem& item = items[index];
  const ProgramItem& next = items[index + 1];
  // Within a table the entries follow one another, all jumps or all returns.
  const bool table = item.FollowedBy(next) && EndsTheFlow(items, index + 1) &&
                     next.instruction.FlowOf() == item.instruction.FlowOf() &&
                     (item.tableEntry || &next.instruction.Row() == &item.instruction.Row());
  return !table;
}

}  // namespace

void MarkRuns(std::vector<ProgramItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    ProgramItem& item = items[i];
    item.endsRun = EndsRun(items, i);
    const ProgramItem* previous = i == 0 ? nullptr : &items[i - 1];
    item.startsRun = !previous || item.entry || !previous->FollowedBy(item) || previous->endsRun ||
                     IsData(*previous) != IsData(item);
  }
}

void NameTheReferrers(Program& program, const std::vector<Jump>& jumps) {
  const std::vector<ProgramItem>& items = program.items;
  for (const ProgramItem& item : items) {
    if (item.entry) program.labelled.Insert(item.Address());
  }
  program.references.reserve(jumps.size());
  std::uint32_t runStart = 0;
  std::optional<std::uint32_t> lastLabel;
  auto jump = jumps.begin();
  for (std::size_t i = 0; i < items.size() && jump != jumps.end(); ++i) {
    const std::uint32_t address = items[i].Address();
    if (items[i].startsRun) {
      runStart = address;
      lastLabel.reset();
    }
    if (program.labelled.Contains(address)) lastLabel = address;
    if (jump->item != i) continue;
    if (!lastLabel) {
      program.labelled.Insert(runStart);
      lastLabel = runStart;
    }
    program.references.push_back({jump->target, address, *lastLabel});
    ++jump;
  }
  std::sort(program.references.begin(), program.references.end());
}

}  // namespace p18dis
