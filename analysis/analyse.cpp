#include "analysis/analyse.h"

#include <vector>

#include "analysis/data_reading.h"
#include "analysis/flow.h"
#include "analysis/other_memory.h"
#include "analysis/runs.h"
#include "analysis/sweep.h"
#include "analysis/symbols.h"

namespace p18dis {
namespace {

// What instructions branch to, where an item starts: straight-line code
// ends there.
std::vector<Jump> FindTheJumps(const Program& program, WordSet& targets) {
  WordSet starts;
  for (const ProgramItem& item : program.items) starts.Insert(item.Address());
  std::vector<Jump> jumps;
  for (std::size_t i = 0; i < program.items.size(); ++i) {
    const ProgramItem& item = program.items[i];
    if (!item.IsInstruction()) continue;
    const std::optional<std::int32_t> target = item.instruction.Target();
    // Only the start of an item can carry a label.
    const std::optional<WordAddress> word = target ? ProgramWord(*target) : std::nullopt;
    if (word && starts.Contains(*word)) {
      targets.Insert(*word);
      jumps.push_back({static_cast<std::uint32_t>(i), *word});
    }
  }
  return jumps;
}

}  // namespace

Program Analyse(const MemoryImage& image, const Part& part) {
  Program program(part);
  Sweep(image, program);
  ReadTheOtherMemory(image, program);
  FindTheVectors(program);

  // Straight-line code ends where something branches to; those places are
  // labelled once what becomes data no longer refers to them.
  std::vector<Jump> jumps = FindTheJumps(program, program.labelled);
  const ConstantLoads loads = ReadTheFlow(program, program.labelled);
  ReadTheData(program, loads);
  std::erase_if(jumps, [&](const Jump& jump) { return !program.items[jump.item].IsInstruction(); });
  program.labelled.Clear();
  for (const Jump& jump : jumps) program.labelled.Insert(jump.target);

  NameTheSymbols(program);
  MarkRuns(program.items);
  NameTheReferrers(program, jumps);
  return program;
}

}  // namespace p18dis
