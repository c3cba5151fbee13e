#include "analysis/runs.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>

namespace p18dis {
namespace {

bool EndsRun(const std::vector<ProgramItem>& items, std::size_t index) {
  if (!EndsTheFlow(items, index)) return false;
  if (index + 1 == items.size()) return true;
  const ProgramItem& item = items[index];
  const ProgramItem& next = items[index + 1];
  // Within a table the entries follow one another.
  return !(item.tableEntry && next.tableEntry && item.FollowedBy(next));
}

// Orders `references`, which come in the order of their referrers, by
// target, keeping that order within each: a counting sort on ten bits of
// the target at a time, from the lowest.
void OrderByTarget(std::vector<Reference>& references) {
  constexpr std::uint32_t kDigitBits = 10;
  constexpr std::uint32_t kDigits = 1u << kDigitBits;
  static_assert(kProgramWordsEnd.Value() <= kDigits * kDigits, "two digits hold every word address");
  std::vector<Reference> ordered(references.size());
  for (const std::uint32_t shift : {0u, kDigitBits}) {
    const auto digit = [&](const Reference& reference) { return reference.target.Value() >> shift & (kDigits - 1); };
    std::array<std::uint32_t, kDigits> next{};
    for (const Reference& reference : references) ++next[digit(reference)];
    std::exclusive_scan(next.begin(), next.end(), next.begin(), 0u);
    for (const Reference& reference : references) ordered[next[digit(reference)]++] = reference;
    references.swap(ordered);
  }
}

}  // namespace

void MarkRuns(std::vector<ProgramItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    ProgramItem& item = items[i];
    item.endsRun = EndsRun(items, i);
    const ProgramItem* previous = i == 0 ? nullptr : &items[i - 1];
    item.startsRun = !previous || item.entry || !previous->FollowedBy(item) || previous->endsRun ||
                     Runs(previous->Kind()) != Runs(item.Kind());
  }
}

void NameTheReferrers(Program& program, std::vector<Jump> jumps) {
  const std::vector<ProgramItem>& items = program.items;
  // What data no longer refers to anything.
  std::erase_if(jumps, [&](const Jump& jump) { return !Runs(items[jump.item].Kind()); });
  program.labelled = program.NewWordSet();
  for (const Jump& jump : jumps) program.labelled.Insert(jump.target);
  for (const ProgramItem& item : items) {
    if (item.entry) program.labelled.Insert(item.Address());
  }
  // The references of tables come first, by referrer; those of
  // instructions join them in the same order.
  const std::vector<Reference> tables = std::move(program.references);
  program.references.clear();
  program.references.reserve(jumps.size() + tables.size());
  WordAddress runStart;
  std::optional<WordAddress> lastLabel;
  auto jump = jumps.begin();
  for (std::size_t i = 0; i < items.size() && jump != jumps.end(); ++i) {
    const WordAddress address = items[i].Address();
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
    program.references.push_back({jump->target, address, *lastLabel, items[i].reached});
    ++jump;
  }
  const auto instructions = static_cast<std::ptrdiff_t>(program.references.size());
  program.references.insert(program.references.end(), tables.begin(), tables.end());
  std::inplace_merge(program.references.begin(), program.references.begin() + instructions, program.references.end(),
                     [](const Reference& a, const Reference& b) { return a.referrer < b.referrer; });
  OrderByTarget(program.references);
}

}  // namespace p18dis
