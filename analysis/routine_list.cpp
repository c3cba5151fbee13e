#include "analysis/routine_list.h"

namespace p18dis {

std::vector<RoutineEntry> RoutinesOf(const Program& program) {
  const std::vector<ProgramItem>& items = program.items;
  std::vector<RoutineEntry> routines;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ProgramItem& item = items[i];
    if (!Runs(item.Kind())) continue;
    const bool starts = item.entry || program.RuntimeAt(item.Address());
    if (starts) routines.push_back({item.Address(), 0, 0});
    // Code that runs on from the last routine's start, with no gap, is its own.
    if (routines.empty()) continue;
    RoutineEntry& routine = routines.back();
    const bool joined = starts || ByteAddressOf(routine.start) + routine.bytes == ByteAddressOf(item.Address());
    if (joined) routine.bytes += BytesOfWords(item.size);
  }
  // The references stand by target.
  auto reference = program.references.begin();
  for (RoutineEntry& routine : routines) {
    while (reference != program.references.end() && reference->target < routine.start) ++reference;
    for (; reference != program.references.end() && reference->target == routine.start; ++reference) {
      routine.callers += reference->throughTable ? 0 : 1;
    }
  }
  return routines;
}

}  // namespace p18dis
