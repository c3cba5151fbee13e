#include "listing/runs.h"

#include <algorithm>
#include <optional>

namespace p18dis {
namespace {

bool Follows(const ProgramItem& before, const ProgramItem& after) {
  return before.Address() + before.size == after.Address();
}

// Data that the program does not run as an instruction.
bool IsData(const ProgramItem& item) {
  return !item.IsInstruction() && !(item.reached && item.size == 1 && item.dataReason == DataReason::NoInstruction);
}

}  // namespace

bool EndsTheFlow(const std::vector<ProgramItem>& items, std::size_t index) {
  const ProgramItem& item = items[index];
  const Flow flow = item.instruction.FlowOf();
  if (!item.IsInstruction() || (flow != Flow::Jumps && flow != Flow::Returns)) return false;
  if (index == 0) return true;
  const ProgramItem& previous = items[index - 1];
  return !(previous.IsInstruction() && previous.instruction.FlowOf() == Flow::Skips && Follows(previous, item));
}

bool EndsRun(const std::vector<ProgramItem>& items, std::size_t index) {
  if (!EndsTheFlow(items, index)) return false;
  if (index + 1 == items.size()) return true;
  const ProgramItem& item = items[index];
  const ProgramItem& next = items[index + 1];
  // Within a table the entries follow one another, all jumps or all returns.
  const bool table = Follows(item, next) && EndsTheFlow(items, index + 1) &&
                     next.instruction.FlowOf() == item.instruction.FlowOf() &&
                     (item.tableEntry || next.instruction.Row().mnemonic == item.instruction.Row().mnemonic);
  return !table;
}

bool StartsRun(const std::vector<ProgramItem>& items, std::size_t index) {
  if (index == 0 || items[index].entry) return true;
  const ProgramItem& previous = items[index - 1];
  return !Follows(previous, items[index]) || EndsRun(items, index - 1) || IsData(previous) != IsData(items[index]);
}

void NameTheReferrers(Program& program) {
  const std::vector<ProgramItem>& items = program.items;
  for (const ProgramItem& item : items) {
    if (item.entry) program.labelled[item.Address()] = true;
  }
  std::optional<std::uint32_t> runStart, lastLabel;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ProgramItem& item = items[i];
    const std::uint32_t address = item.Address();
    if (StartsRun(items, i)) {
      runStart = address;
      lastLabel.reset();
    }
    if (program.labelled[address]) lastLabel = address;
    if (!item.IsInstruction()) continue;
    const std::optional<std::int32_t> target = item.instruction.Target();
    if (!target || !program.Labelled(*target)) continue;
    if (!lastLabel) {
      program.labelled[*runStart] = true;
      lastLabel = runStart;
    }
    program.references.push_back({static_cast<std::uint32_t>(*target), address, *lastLabel});
  }
  std::sort(program.references.begin(), program.references.end());
}

}  // namespace p18dis
