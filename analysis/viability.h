// Which items no code has reached yet could be code: instructions, whose
// branches, calls and jumps land where instructions start, and whose flow
// goes on through such items to its end (a return, a jump) or into code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "model/program.h"

namespace p18dis {

// Viability is the largest set of items that each hold it: an item loses it
// when what its flow goes on to lost it, which the items that go on to it
// learn in turn.
class Viability {
 public:
  // Finds which items of `program`, which must outlive it, could be code.
  // Code and settled data could not; neither could the start of data whose
  // address the code loads.
  explicit Viability(const Program& program);

  bool operator[](std::size_t item) const { return viable_[item]; }
  // Item `item` has become data: it, and what runs into it, can be code no more.
  void Settled(std::size_t item);

 private:
  void ListTheJumpers();
  bool Candidate(std::size_t i) const;
  bool Holds(std::size_t i, std::optional<std::size_t> target) const;
  // Whether the flow after item `from` runs on into item `to`, not by a branch.
  bool RunsInto(std::size_t from, std::size_t to) const;
  void Drop(std::size_t i);
  void Spread();

  const Program& program_;
  const std::vector<ProgramItem>& items_;
  std::vector<bool> viable_;
  // The viable items that branch, call or jump somewhere, and where: fewer
  // by far than the items. By the item first, then by where (a target, then
  // the item) once all have been looked at where they run on to.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> jumpers_;
  std::vector<std::size_t> dropped_;
};

}  // namespace p18dis
