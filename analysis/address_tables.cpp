#include "analysis/address_tables.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "analysis/flow.h"
#include "analysis/stretches.h"

namespace p18dis {
namespace {

// Fewer addresses in a row than this are taken for chance.
constexpr std::size_t kFewestAddresses = 3;

class TableFinder {
 public:
  TableFinder(Program& program, Viability& viable)
      : program_(program), items_(program.items), viable_(viable), routineStarts_(program.NewWordSet()) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (StartsRoutine(i)) routineStarts_.Insert(items_[i].Address());
    }
  }

  std::vector<WordAddress> Find() {
    for (const Stretch& stretch : UnsettledStretches(items_)) {
      std::size_t first = stretch.first;
      for (std::size_t i = stretch.first; i <= stretch.end; ++i) {
        if (i < stretch.end && (RoutineAt(i) || DescriptorAt(i))) continue;
        if (i - first >= kFewestAddresses) Take(first, i);
        first = i + 1;
      }
    }
    return std::move(unreached_);
  }

 private:
  // The routine whose byte address item `i`, a word, holds.
  std::optional<std::size_t> RoutineAt(std::size_t i) const {
    const ProgramItem& item = items_[i];
    const std::uint16_t value = item.instruction.Word(0);
    if (item.size != 1 || value == 0 || !StartsWord(ByteAddress(value))) return std::nullopt;
    // Most words name no routine at all: a look at a bit tells.
    const WordAddress word = WordAddressOf(ByteAddress(value));
    if (!routineStarts_.Contains(word)) return std::nullopt;
    const std::optional<std::size_t> target = program_.IndexAt(word.Value());
    if (!target || !StartsRoutine(*target)) return std::nullopt;
    return target;
  }

  // The address of the USB descriptor that item `i`, a word, holds, if it
  // holds one: descriptor tables point to them beside their handlers.
  std::optional<ByteAddress> DescriptorAt(std::size_t i) const {
    const ProgramItem& item = items_[i];
    if (item.size != 1) return std::nullopt;
    const ByteAddress address(item.instruction.Word(0));
    const auto note = std::ranges::lower_bound(program_.dataNotes, address, {}, &DataNote::at);
    if (note == program_.dataNotes.end() || note->at != address) return std::nullopt;
    return address;
  }

  // Whether a routine starts at item `i`: code or viable, after no code that flows into it.
  bool StartsRoutine(std::size_t i) const {
    const ProgramItem& item = items_[i];
    if (!item.IsCode() && !viable_[i]) return false;
    if (item.entry || i == 0) return true;
    const ProgramItem& previous = items_[i - 1];
    if (!previous.FollowedBy(item) || EndsTheFlow(items_, i - 1)) return true;
    return !previous.IsCode() && !viable_[i - 1];
  }

  void Take(std::size_t first, std::size_t end) {
    const WordAddress table = items_[first].Address();
    program_.dataLabelled.Insert(table);
    std::vector<std::optional<std::size_t>> routines;
    for (std::size_t i = first; i < end; ++i) routines.push_back(RoutineAt(i));
    for (std::size_t i = first; i < end; ++i) {
      items_[i].data = DataKind::Addresses;
      viable_.Settled(i);
      if (!routines[i - first]) {
        program_.LabelData(*DescriptorAt(i));
        program_.heldByTables.push_back(*DescriptorAt(i));
        continue;
      }
      ProgramItem& routine = items_[*routines[i - first]];
      routine.entry = true;
      program_.references.push_back({routine.Address(), items_[i].Address(), table, true, true});
      if (!routine.IsCode()) unreached_.push_back(routine.Address());
    }
  }

  Program& program_;
  std::vector<ProgramItem>& items_;
  Viability& viable_;
  WordSet routineStarts_;  // where routines start, as first found
  std::vector<WordAddress> unreached_;
};

}  // namespace

std::vector<WordAddress> FindAddressTables(Program& program, Viability& viable) {
  std::vector<WordAddress> unreached = TableFinder(program, viable).Find();
  std::ranges::sort(program.heldByTables);
  return unreached;
}

}  // namespace p18dis
