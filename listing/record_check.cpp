#include "listing/record_check.h"

#include <optional>
#include <string_view>

#include "decoder/text_format.h"
#include "listing/hex_fields.h"
#include "listing/text_lines.h"

namespace p18dis {
namespace {

// Colon, count, address, type, 255 data bytes, checksum and one more: a
// line this long is longer than any record.
constexpr std::size_t kLongestRecord = 1 + 2 + 4 + 2 + 2 * 255 + 2;

std::string HexByte(std::uint32_t value) { return HexText(static_cast<std::int32_t>(value), 2) + "h"; }

// What is wrong with the data record `record`, if anything.
std::optional<std::string> FaultOf(std::string_view record) {
  if (record.front() != ':') return "does not start with ':'";
  const std::uint32_t count = ByteAt(record.data() + 1);
  if (count & kNotAByte) return "byte count '" + std::string(record.substr(1, 2)) + "' is not hexadecimal";

  const std::size_t expected = 11 + 2 * static_cast<std::size_t>(count);
  if (record.size() != expected) {
    const std::string length = record.size() > kLongestRecord
                                   ? "longer than " + std::to_string(kLongestRecord) + " characters"
                                   : std::to_string(record.size()) + " characters long";
    return "record is " + length + "; byte count " + HexByte(count) + " makes it " + std::to_string(expected);
  }

  for (std::size_t i = 1; i < record.size(); ++i) {
    if (HexDigitValue(record[i]) < 0) {
      return "'" + std::string(1, record[i]) + "' at column " + std::to_string(i + 1) + " is not a hexadecimal digit";
    }
  }
  std::uint32_t sum = 0;
  for (std::size_t i = 1; i < record.size(); i += 2) sum += ByteAt(record.data() + i);
  if ((sum & 0xFF) != 0) {
    const std::uint32_t stated = ByteAt(record.data() + record.size() - 2);
    return "checksum is " + HexByte(stated) + "; the record's bytes make it " + HexByte((stated - sum) & 0xFF);
  }
  return std::nullopt;
}

}  // namespace

void CheckHexRecords(ByteSource& source, const std::function<void(const RecordFault&)>& report) {
  TextLines lines(source, kLongestRecord + 1);
  std::string_view line;
  for (std::size_t number = 1; lines.Next(line); ++number) {
    if (Field(line, 8, 2) != "00") continue;
    if (const auto fault = FaultOf(line)) report({number, *fault});
  }
}

}  // namespace p18dis
