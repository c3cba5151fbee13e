// The analyses of a memory image, run in order into one program model.
#pragma once

#include "hex/memory_image.h"
#include "model/notes.h"
#include "model/program.h"
#include "parts/part.h"

namespace p18dis {

// Analyses `image` as a program for `part`, taking the reader's `notes` as facts.
Program Analyse(const MemoryImage& image, const Part& part, const Notes& notes = {});

}  // namespace p18dis
