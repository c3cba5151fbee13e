// The assembler source of a memory image: text that gpasm assembles back
// to the same bytes, with the listing's mnemonics, operands and names,
// labels only where an instruction of the image goes, and data where a
// word would not assemble back to itself.
#pragma once

#include <string>

#include "listing/line_sink.h"
#include "hex/memory_image.h"
#include "parts/part.h"
#include "parts/part_lookup.h"
#include "model/program.h"

namespace p18dis {

struct SourceOptions {
  std::string inputName;  // named in the header
  PartChoice part;
};

// Writes the source of `image`, whose program memory `program` holds as
// analysed for the options' part, to `sink` in address order: the header,
// program memory, the ID locations, the configuration bytes, the device ID
// and the EEPROM data, each region under a comment that names it.
void WriteSource(const MemoryImage& image, const Program& program, const SourceOptions& options, LineSink& sink);

}  // namespace p18dis
