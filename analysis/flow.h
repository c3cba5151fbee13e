// A flow reading of the program model: which items the program runs,
// starting from its reset and interrupt vectors and following every branch,
// call, jump and skip, and the entries of computed jump tables.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/constant_loads.h"
#include "model/program.h"

namespace p18dis {

// Whether `instruction` jumps by writing PCL: a computed jump, as
// ADDWF PCL,F into a table that follows.
inline bool WritesPcl(const Instruction& instruction) {
  const FileWrite writes = instruction.Row().writes;
  if (writes == FileWrite::Never || writes == FileWrite::W) return false;
  // Asked of nearly every item: most name another file address, as their words tell at once.
  const bool movff = instruction.Facts().kind == Operands::MovffAddresses;
  if ((movff ? instruction.Word(1) & 0xFFF : 0xF00u | (instruction.Word(0) & 0xFF)) != kPcl) return false;
  return RegisterWritten(instruction, kSmallestAccessSplit) == kPcl;
}

// Whether item `index` of `items` is where the flow ends: GOTO, BRA, RESET,
// a computed jump or a return that no skip before it may pass over. Asked
// of nearly every item more than once, so inline.
inline bool EndsTheFlow(const std::vector<ProgramItem>& items, std::size_t index) {
  const ProgramItem& item = items[index];
  if (!item.DecodesAsInstruction()) return false;
  const Flow flow = item.instruction.FlowOf();
  if (flow != Flow::Jumps && flow != Flow::Returns && flow != Flow::Resets && !WritesPcl(item.instruction)) {
    return false;
  }
  if (index == 0) return true;
  const ProgramItem& previous = items[index - 1];
  return !(previous.Kind() == ItemKind::Instruction && previous.instruction.FlowOf() == Flow::Skips &&
           previous.FollowedBy(item));
}

// The items where the flow may go after item `index` runs, if it runs,
// but for the entries of a computed jump's table: the next, the one after
// a skip, and the target; `entry` for a call's target.
struct Successor {
  std::size_t index;
  bool entry;
};
// At most two, kept in place: asked of every item the flow follows.
class Successors {
 public:
  void Add(std::optional<std::size_t> index, bool entry = false) {
    if (index) at_[count_++] = {*index, entry};
  }
  const Successor* begin() const { return at_.data(); }
  const Successor* end() const { return at_.data() + count_; }

 private:
  std::array<Successor, 2> at_{};
  std::size_t count_ = 0;
};
Successors SuccessorsOf(const Program& program, std::size_t index);

// The item that directly follows item `index`, if one does.
inline std::optional<std::size_t> Next(const std::vector<ProgramItem>& items, std::optional<std::size_t> index) {
  if (!index || *index + 1 >= items.size()) return std::nullopt;
  if (!items[*index].FollowedBy(items[*index + 1])) return std::nullopt;
  return *index + 1;
}

// The same, with the index of the item its target names already found, if
// any. Asked of nearly every item, so inline.
inline Successors SuccessorsOf(const Program& program, std::size_t index, std::optional<std::size_t> target) {
  const std::vector<ProgramItem>& items = program.items;
  const ProgramItem& item = items[index];
  Successors successors;
  const auto add = [&](std::optional<std::size_t> next, bool entry = false) { successors.Add(next, entry); };
  const Instruction& instruction = item.instruction;
  // A computed jump goes where the code computes; to its table's entries, as the flow reads them.
  if (WritesPcl(instruction)) return successors;
  switch (instruction.FlowOf()) {
    case Flow::FallsThrough: add(Next(items, index)); break;
    case Flow::Skips:
      add(Next(items, index));
      add(Next(items, Next(items, index)));
      break;
    case Flow::Branches:
      add(Next(items, index));
      add(target);
      break;
    case Flow::Jumps: add(target); break;
    case Flow::Calls:
      add(target, true);
      add(Next(items, index));
      break;
    case Flow::Returns:
    case Flow::Resets:
    case Flow::Undefined: break;
  }
  return successors;
}

// Marks `reached` on every item that the flow from the vectors reaches, and
// `entry` on the vectors, those the flow calls, and those it calls or
// jumps to through constants loaded in straight-line code; items of a
// table of jumps or returns after a computed jump are `tableEntry`. Fills
// `program.vectors` with the vectors that start code: the reset and the
// two interrupts at byte addresses 0, 8h and 18h, from 0, or for an image
// with nothing at address 0 (an application linked above a bootloader)
// from its lowest address; an interrupt vector that the code before it
// runs into, or that holds no instructions, is none. On the newer core
// the interrupts' vectors follow IVTBASE, and where the configuration
// turns the vector table on, the table's handlers are the vectors (and
// `program.vectorTable` the table). `targets` marks the words that
// instructions branch to. Returns the constants the reached code loads.
ConstantLoads ReadTheFlow(Program& program, const WordSet& targets);

}  // namespace p18dis
