// The notes that hold for a memory image and a part: those whose bytes the
// image still holds as they were when the notes were written, naming what
// the rules let them name, at addresses the image defines.
#pragma once

#include <cstddef>
#include <vector>

#include "hex/memory_image.h"
#include "model/notes.h"
#include "notes/note_problems.h"
#include "parts/part.h"

namespace p18dis {

struct HeldNotes {
  Notes notes;            // those that hold
  NoteProblems problems;  // why each of the others does not, and how many changed
  // The image is not the one the notes were written for; `changed` notes
  // stand on bytes that changed since, and are left out.
  bool imageChanged = false;
  std::size_t changed = 0;
};

HeldNotes NotesHeld(const Notes& notes, const MemoryImage& image, const Part& part);

}  // namespace p18dis
