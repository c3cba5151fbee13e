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
// "called from ", the callers and the tables named with their offsets and commas, each with " and N more",
// and why no flow reaches them.
inline constexpr std::size_t kNotesRoom = 200 + 2 * kMostReferrersNamed * (2 + 2 + kMostNameLength + 9) + 64;

// The notes before item `index` of `program`, which `references` (by target) refer to.
void WriteNotesBefore(const Program& program, std::size_t index, std::span<const Reference> references,
                      SourceLines& lines);

}  // namespace p18dis
