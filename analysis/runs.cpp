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

// For each target, the last instruction referring to it that a note names:
// the kMostReferrersNamed-th by address, or none where fewer refer to it.
// Notes name tables by their own labels, apart.
std::vector<std::pair<WordAddress, WordAddress>> LastNamedReferrers(const std::vector<Jump>& jumps,
                                                                    const std::vector<ProgramItem>& items) {
  std::vector<std::pair<WordAddress, WordAddress>> pairs;  // target, referrer
  for (const Jump& jump : jumps) pairs.emplace_back(jump.target, items[jump.item].Address());
  std::ranges::sort(pairs);
  std::vector<std::pair<WordAddress, WordAddress>> last;
  for (std::size_t first = 0; first < pairs.size();) {
    std::size_t end = first;
    while (end < pairs.size() && pairs[end].first == pairs[first].first) ++end;
    if (end - first > kMostReferrersNamed) last.push_back(pairs[first + kMostReferrersNamed - 1]);
    first = end;
  }
  return last;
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
  const std::vector<std::pair<WordAddress, WordAddress>> lastNamed = LastNamedReferrers(jumps, items);
  // Whether a note names the referrer at `referrer` of `target`.
  const auto named = [&](WordAddress target, WordAddress referrer) {
    const auto last = std::ranges::lower_bound(lastNamed, target, {}, &std::pair<WordAddress, WordAddress>::first);
    return last == lastNamed.end() || last->first != target || referrer <= last->second;
  };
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
    // A computed jump refers to every entry of its table.
    for (; jump != jumps.end() && jump->item == i; ++jump) {
      // A label stands where a note names a referrer by it, and nowhere for one no note names.
      if (!lastLabel && named(jump->target, address)) {
        program.labelled.Insert(runStart);
        lastLabel = runStart;
      }
      program.references.push_back({jump->target, address, lastLabel.value_or(runStart), items[i].reached});
    }
  }
  const auto instructions = static_cast<std::ptrdiff_t>(program.references.size());
  program.references.insert(program.references.end(), tables.begin(), tables.end());
  std::inplace_merge(program.references.begin(), program.references.begin() + instructions, program.references.end(),
                     [](const Reference& a, const Reference& b) { return a.referrer < b.referrer; });
  OrderByTarget(program.references);
}

}  // namespace p18dis
