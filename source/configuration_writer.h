// The configuration bytes of a source: as the part's CONFIG settings where
// gpasm writes them back exactly so, else as bytes with their settings
// spelt in comments.
#pragma once

#include "model/program.h"
#include "source/listed_part.h"
#include "source/source_lines.h"

namespace p18dis {

// Writes nothing when the image defines no configuration byte.
void WriteConfiguration(const Program& program, const ListedPart& listed, SourceLines& lines);

}  // namespace p18dis
