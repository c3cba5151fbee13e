// Checking the data records of a HEX text the way a programmer's tools
// would: each record's length against its byte count, and its checksum.
// The lister itself checks neither.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hex/byte_source.h"
#include "hex/hex_fields.h"

namespace p18dis {

// A faulty data record: the number of its line, counted from 1, and what is wrong with it.
struct RecordFault {
  std::size_t line;
  std::string message;
};

// What is wrong with `record`, a line of the text, if anything: no colon,
// a byte count that is not hexadecimal, a length that does not match it, a
// character that is no hexadecimal digit, or a wrong checksum.
std::optional<std::string> FaultOf(std::string_view record);
// The same of a record whose fields are read already.
std::optional<std::string> FaultOf(const RecordFields& fields);

// Reports every faulty data record of the text (the records the lister
// lists: type "00") and returns how many data records it holds. Raises
// InputError when the text cannot be read.
std::size_t CheckHexRecords(ByteSource& source, const std::function<void(const RecordFault&)>& report);

}  // namespace p18dis
