#include "analysis/noted_facts.h"

#include <algorithm>

namespace p18dis {

std::span<ProgramItem> ItemsWithin(Program& program, ByteAddress begin, ByteAddress end) {
  std::vector<ProgramItem>& items = program.items;
  auto first = std::ranges::lower_bound(items, WordAddressOf(begin), {}, &ProgramItem::Address);
  if (first != items.begin() && std::prev(first)->End() > WordAddressOf(begin)) --first;
  const auto last = std::ranges::lower_bound(first, items.end(), WordAddressOf(end + 1), {}, &ProgramItem::Address);
  return {first, last};
}

void HoldTheMarkedData(Program& program) {
  for (const MarkNote& mark : program.notes.marks) {
    if (mark.kind != MarkKind::Data) continue;
    for (ProgramItem& item : ItemsWithin(program, mark.begin, mark.end)) item.data = DataKind::Constant;
  }
}

void ReleaseTheMarkedData(Program& program) {
  for (const MarkNote& mark : program.notes.marks) {
    if (mark.kind != MarkKind::Data) continue;
    for (ProgramItem& item : ItemsWithin(program, mark.begin, mark.end)) {
      if (item.data == DataKind::Constant) item.data.reset();
    }
  }
}

void TakeTheNames(Program& program) {
  for (const NameNote& name : program.notes.names) {
    const std::optional<std::size_t> index = program.IndexAt(WordAddressOf(name.at).Value());
    if (!index) continue;
    ProgramItem& item = program.items[*index];
    if (item.Kind() == ItemKind::Data) {
      program.LabelData(name.at);
    } else if (StartsWord(name.at) && Runs(item.Kind())) {
      item.entry = true;
      std::erase_if(program.runtimeRoutines,
                    [&](const RuntimeRoutine& routine) { return routine.address == item.Address(); });
    }
  }
}

}  // namespace p18dis
