#include "analysis/analyse.h"

#include <algorithm>
#include <vector>

#include "analysis/address_tables.h"
#include "analysis/banks.h"
#include "analysis/data_reading.h"
#include "analysis/descriptors.h"
#include "analysis/flow.h"
#include "analysis/noted_facts.h"
#include "analysis/other_memory.h"
#include "analysis/probable_code.h"
#include "analysis/runs.h"
#include "analysis/runtime_routines.h"
#include "analysis/sweep.h"
#include "analysis/symbols.h"
#include "analysis/viability.h"

namespace p18dis {
namespace {

// The instructions that branch, call or jump to where an item starts, by
// item, and the words they go to: straight-line code ends there.
struct Jumps {
  std::vector<Jump> list;
  WordSet targets;
};

Jumps FindTheJumps(const Program& program) {
  WordSet starts = program.NewWordSet();
  for (const ProgramItem& item : program.items) starts.Insert(item.Address());
  Jumps jumps{{}, program.NewWordSet()};
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    const ProgramItem& item = program.items[i];
    if (item.Kind() != ItemKind::Instruction) continue;
    const std::optional<std::int32_t> target = item.instruction.Target();
    // Only the start of an item can carry a label.
    const std::optional<WordAddress> word = target ? ProgramWord(*target) : std::nullopt;
    if (word && starts.Contains(*word)) {
      jumps.targets.Insert(*word);
      jumps.list.push_back({static_cast<std::uint32_t>(i), *word});
    }
  }
  return jumps;
}

// The blocks of code that a computed jump goes to, each an entry of its
// table, are labelled and name the jump; a table of single jumps or
// returns reads as one run.
void AddTheTablesBlocks(const Program& program, Jumps& jumps) {
  for (const ComputedJump& computed : program.computedJumps) {
    const ProgramItem& entry = program.items[computed.entry];
    if (entry.tableEntry) continue;
    jumps.targets.Insert(entry.Address());
    jumps.list.push_back({computed.jump, entry.Address()});
  }
  std::ranges::stable_sort(jumps.list, {}, &Jump::item);
}

// The even addresses stored as pointers: where code may start.
std::vector<WordAddress> CodePointers(const ConstantLoads& loads) {
  std::vector<WordAddress> pointed;
  for (const LoadedAddress& pointer : loads.pointers) {
    if (!pointer.indexed && StartsWord(pointer.address)) pointed.push_back(WordAddressOf(pointer.address));
  }
  return pointed;
}

}  // namespace

Program Analyse(const MemoryImage& image, const Part& part, const Notes& notes) {
  Program program(part);
  program.notes = notes;
  // The configuration tells which instructions the core runs.
  ReadTheOtherMemory(image, program);
  Sweep(image, program);
  HoldTheMarkedData(program);

  Jumps jumps = FindTheJumps(program);
  const ConstantLoads reachedLoads = ReadTheFlow(program, jumps.targets);
  AddTheTablesBlocks(program, jumps);
  ReadTheStartUp(program);
  // What no flow reaches: what is surely data first, then what reads as
  // code, then the rest as data.
  FindUsbDescriptors(program);
  for (const LoadedAddress& table : reachedLoads.tables) {
    if (ReadsAsTable(program, table.address)) program.LabelData(table.address);
  }
  {
    Viability viable(program);
    const std::vector<WordAddress> tableTargets = FindAddressTables(program, viable);
    FindProbableCode(program, viable, tableTargets, CodePointers(reachedLoads));
  }
  ReleaseTheMarkedData(program);
  ReadTheData(program);
  // The loads of all the code, now that it is known, label the data.
  LabelTheLoadedData(program, ReadConstantLoads(program.items, jumps.targets));

  TrackTheBanks(program);
  NameTheSymbols(program);
  MarkRuns(program.items);
  NameTheRuntime(program);
  TakeTheNames(program);
  NameTheReferrers(program, std::move(jumps.list));
  return program;
}

}  // namespace p18dis
