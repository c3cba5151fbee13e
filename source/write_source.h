// The assembler source of a program: text that gpasm assembles back to the
// same bytes, with the listing's mnemonics, operands and names, labels only
// where an instruction of the image goes, and data where a word would not
// assemble back to itself. Written from the program model alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/address_line.h"
#include "base/line_sink.h"
#include "model/program.h"
#include "parts/part_lookup.h"

namespace p18dis {

// The reader's notes the source is written with.
struct NotesHeard {
  std::string file;  // as the header names it
  // The image is not the one the notes were written for; `changed` notes
  // stand on bytes that changed since, and are left out.
  bool imageChanged = false;
  std::size_t changed = 0;
};

struct SourceOptions {
  std::string inputName;  // named in the header
  PartReason partReason;  // why the program's part, said in the header
  // Where to note the line of each item of program memory (a row of data
  // holds several), in address order; none when null.
  std::vector<AddressLine>* addressLines = nullptr;
  std::optional<NotesHeard> notes = std::nullopt;  // none when there are none
};

// Writes the source of `program` to `sink` in address order: the header,
// program memory, the ID locations, the configuration bytes, the device ID
// and the EEPROM data, each region under a comment that names it.
void WriteSource(const Program& program, const SourceOptions& options, LineSink& sink);

}  // namespace p18dis
