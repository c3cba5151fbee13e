#include "hex/record_check.h"

#include <optional>
#include <string_view>

#include "hex/hex_fields.h"

namespace p18dis {

std::optional<std::string> FaultOf(std::string_view record) { return FaultOf(RecordFields(record)); }

std::optional<std::string> FaultOf(const RecordFields& fields) {
  const std::string_view record = fields.Text();
  if (record.empty() || record.front() != ':') return "does not start with ':'";
  if (record.size() < kCountAt + kDigitsPerByte) {
    return record.size() == 1 ? "record is 1 character long" : "record is 2 characters long";
  }
  const std::uint32_t count = ByteAt(record.data() + kCountAt);
  if (count & kNotAByte) return "byte count '" + std::string(record.substr(kCountAt, 2)) + "' is not hexadecimal";

  const std::size_t expected = DataByteAt(count) + kDigitsPerByte;  // the data, then the checksum
  if (record.size() != expected) {
    const std::string length = record.size() > kLongestRecord
                                   ? "longer than " + std::to_string(kLongestRecord) + " characters"
                                   : std::to_string(record.size()) + " characters long";
    return "record is " + length + "; byte count " + HexByte(count) + " makes it " + std::to_string(expected);
  }

  const std::span<const std::uint8_t> bytes = fields.Converted();
  // The conversion stops at the first pair that holds a character that is no digit.
  for (std::size_t i = kCountAt + kDigitsPerByte * bytes.size(); i < record.size(); ++i) {
    if (HexDigitValue(record[i]) < 0) {
      return "'" + std::string(1, record[i]) + "' at column " + std::to_string(i + 1) + " is not a hexadecimal digit";
    }
  }
  std::uint32_t sum = 0;
  for (const std::uint8_t byte : bytes) sum += byte;
  if ((sum & 0xFF) != 0) {
    const std::uint32_t stated = ByteAt(record.data() + record.size() - kDigitsPerByte);
    return "checksum is " + HexByte(stated) + "; the record's bytes make it " + HexByte((stated - sum) & 0xFF);
  }
  return std::nullopt;
}

}  // namespace p18dis
