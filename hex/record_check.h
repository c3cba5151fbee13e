// What is wrong with a record of a HEX text, as a programmer's tools would
// find it: its length against its byte count, its digits and its checksum.
// The lister itself checks none of them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hex/hex_fields.h"

namespace p18dis {

// What reading a HEX text finds wrong: the number of its line, counted
// from 1 (0 for the file as a whole), and what is wrong. A fault makes the
// text no sound image; a warning tells of what is taken all the same.
struct RecordFault {
  std::size_t line;
  std::string message;
  bool warning = false;
};

// Told of each fault and warning as the text is read, in its order.
using FaultReport = std::function<void(const RecordFault&)>;

// What is wrong with `record`, a line of the text, if anything: no colon,
// a byte count that is not hexadecimal, a length that does not match it, a
// character that is no hexadecimal digit, or a wrong checksum.
std::optional<std::string> FaultOf(std::string_view record);
// The same of a record whose fields are read already.
std::optional<std::string> FaultOf(const RecordFields& fields);

}  // namespace p18dis
