// The assembler source of a program: text that gpasm assembles back to the
// same bytes, with the listing's mnemonics, operands and names, labels only
// where an instruction of the image goes, and data where a word would not
// assemble back to itself. Written from the program model alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/line_sink.h"
#include "model/program.h"
#include "parts/part_lookup.h"

namespace p18dis {

// Where an item of program memory stands in a source: the bytes it writes
// and the number of its line, from 0. A view goes to an address by these.
struct AddressLine {
  ByteAddress start;
  ByteAddress end;  // after its last byte; a row of data holds several items
  std::size_t line;
};

struct SourceOptions {
  std::string inputName;  // named in the header
  PartReason partReason;  // why the program's part, said in the header
  // Where to note each item's line, in address order; none when null.
  std::vector<AddressLine>* addressLines = nullptr;
};

// Writes the source of `program` to `sink` in address order: the header,
// program memory, the ID locations, the configuration bytes, the device ID
// and the EEPROM data, each region under a comment that names it.
void WriteSource(const Program& program, const SourceOptions& options, LineSink& sink);

}  // namespace p18dis
