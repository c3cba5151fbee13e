// The comments before an item of program memory: a routine's header after
// a blank line, naming its vector and who calls it; who else refers to
// it; a note where code starts that no flow reaches; and a table's note.
#pragma once

#include <cstddef>
#include <span>

#include "model/program.h"
#include "source/source_lines.h"

namespace p18dis {

// Room for any line of notes: a routine's header, its label and vector,
// "called from ", the labels named with their offsets and commas, and " and N more".
inline constexpr std::size_t kMostReferrersNamed = 8;
inline constexpr std::size_t kNotesRoom = 160 + kMostReferrersNamed * (2 + 2 + 8 + 9) + 32;

class RoutineNotes {
 public:
  // `program` must outlive the notes.
  explicit RoutineNotes(const Program& program) : program_(program) {}

  // The notes before item `index`, which `references` (by target) refer to.
  void WriteBefore(std::size_t index, std::span<const Reference> references, SourceLines& lines);

 private:
  // "; L_3B34: called from L_3B00+2, L_3C50+5 and 11 more".
  char* WriteRoutineHeader(char* out, const ProgramItem& item, std::span<const Reference> references) const;

  const Program& program_;
  bool unreachedNoted_ = false;  // the unreached code being written has its note
};

}  // namespace p18dis
