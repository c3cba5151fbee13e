// The layout of an Intel HEX record and the reading of its hexadecimal
// fields, as "$" followed by a field's text would be read.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace p18dis {

// Where the fields of a record stand, as character offsets from its start:
// the colon, then two hexadecimal digits a byte.
inline constexpr std::size_t kCountAt = 1;    // byte count: two digits
inline constexpr std::size_t kAddressAt = 3;  // load address: four digits
inline constexpr std::size_t kTypeAt = 7;     // record type: two digits
inline constexpr std::size_t kDataAt = 9;     // data bytes, then the checksum
inline constexpr std::size_t kDigitsPerByte = 2;
inline constexpr std::size_t kMostDataBytes = 255;
// The most data bytes and the checksum: nothing beyond this is part of a record.
inline constexpr std::size_t kLongestRecord = kDataAt + kDigitsPerByte * (kMostDataBytes + 1);

// Where data byte `index` (counted from 0) of a record stands.
constexpr std::size_t DataByteAt(std::size_t index) { return kDataAt + kDigitsPerByte * index; }

// The record types of the format.
enum RecordType : std::uint8_t {
  kData = 0x00,
  kEndOfFile = 0x01,
  kExtendedSegmentAddress = 0x02,
  kStartSegmentAddress = 0x03,
  kExtendedLinearAddress = 0x04,
  kStartLinearAddress = 0x05,
};
// The data record's type, as its text spells it.
inline constexpr std::string_view kDataRecord = "00";

// A data record's load address wraps within a segment this large.
inline constexpr std::uint32_t kSegmentSize = 0x10000;

// Where byte `index` of a data record loaded at `offset` lands in memory,
// under the `base` that the extended address records before it set.
constexpr std::uint32_t DataByteAddress(std::uint32_t base, std::uint32_t offset, std::uint32_t index) {
  return base + ((offset + index) & (kSegmentSize - 1));
}

// The text at `offset`, cut at the end of the line; empty when it starts beyond it.
constexpr std::string_view Field(std::string_view line, std::size_t offset, std::size_t length) {
  return offset < line.size() ? line.substr(offset, length) : std::string_view();
}

// Whether `line` is a data record: its type field holds exactly "00". Asked
// of every line, so compared a character at a time: a call to memcmp for two
// bytes cost the listing a twentieth of its time.
constexpr bool IsDataRecord(std::string_view line) {
  const std::string_view type = Field(line, kTypeAt, kDataRecord.size());
  return type.size() == kDataRecord.size() && type[0] == kDataRecord[0] && type[1] == kDataRecord[1];
}

// The value of a hexadecimal digit, either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of "$" + `digits` read as a hexadecimal number: at least one
// digit, either case, nothing else; raises InputError naming the text otherwise.
std::uint32_t ConvertHex(std::string_view digits);

// The value of every two characters read as one byte, indexed by the two
// characters as they lie in memory (the first in the low byte); kNotAByte
// where either is no hex digit. Only the few rows of real digits are ever
// touched, so the table stays in cache.
inline constexpr std::uint32_t kNotAByte = 0x100;
extern const std::array<std::uint16_t, 0x10000> kHexBytePairs;

// The byte whose two digits start at `text`, or kNotAByte.
inline std::uint32_t ByteAt(const char* text) {
  return kHexBytePairs[static_cast<std::size_t>(static_cast<unsigned char>(text[1])) << 8 |
                       static_cast<unsigned char>(text[0])];
}

// The bytes a record's digits stand for, from its count on: the count, the
// address (high byte first), the type, the data and the checksum.
inline constexpr std::size_t kMostRecordBytes = (kLongestRecord - kCountAt) / kDigitsPerByte;

// The index among those bytes of the byte whose digits stand at `offset`.
constexpr std::size_t ByteIndexAt(std::size_t offset) { return (offset - kCountAt) / kDigitsPerByte; }

// Converts the record's pairs of digits from its count on into `bytes`
// (room for kMostRecordBytes), up to the end of the line or the first pair
// that is not two hexadecimal digits, and returns how many it converted.
std::size_t ConvertRecordBytes(std::string_view record, std::uint8_t* bytes);

// ConvertHex of Field(record, offset, length): the conversion, or the
// failure, of a field that ConvertRecordBytes did not reach.
std::uint32_t ConvertFieldSlowly(std::string_view record, std::size_t offset, std::size_t length);

// The same for word `index` (counted from 0) of a data record's data: the
// value of its high byte's digits followed by its low byte's, each cut at
// the end of the line.
std::uint32_t ConvertWordSlowly(std::string_view record, std::size_t index);

// The fields of one record, converted in one go. A field that the
// conversion did not reach (a cut line, a character that is no digit) is
// converted alone when asked for: to read what a cut line holds, or to
// raise InputError naming its text.
class RecordFields {
 public:
  explicit RecordFields(std::string_view record)
      : record_(record), converted_(ConvertRecordBytes(record, bytes_.data())) {}

  std::uint32_t Count() const { return Whole(kCountAt, 1) ? bytes_[ByteIndexAt(kCountAt)] : Slowly(kCountAt, 2); }
  std::uint32_t Address() const {
    return Whole(kAddressAt, 2) ? bytes_[ByteIndexAt(kAddressAt)] << 8 | bytes_[ByteIndexAt(kAddressAt) + 1]
                                : Slowly(kAddressAt, 4);
  }
  std::uint32_t Type() const { return Whole(kTypeAt, 1) ? bytes_[ByteIndexAt(kTypeAt)] : Slowly(kTypeAt, 2); }

  // The data bytes, of which the first DataConverted() were converted.
  const std::uint8_t* Data() const { return bytes_.data() + ByteIndexAt(kDataAt); }
  std::size_t DataConverted() const { return converted_ - std::min(converted_, ByteIndexAt(kDataAt)); }
  // Data byte `index`, converted alone if need be.
  std::uint32_t DataByte(std::size_t index) const {
    return index < DataConverted() ? Data()[index] : Slowly(DataByteAt(index), kDigitsPerByte);
  }
  // The record's text, and its bytes up to the first pair that holds a
  // character that is no digit.
  std::string_view Text() const { return record_; }
  std::span<const std::uint8_t> Converted() const { return {bytes_.data(), converted_}; }
  // Word `index` of the data, converted alone: see ConvertWordSlowly.
  std::uint32_t WordSlowly(std::size_t index) const { return ConvertWordSlowly(record_, index); }

 private:
  bool Whole(std::size_t offset, std::size_t bytes) const { return converted_ >= ByteIndexAt(offset) + bytes; }
  std::uint32_t Slowly(std::size_t offset, std::size_t length) const {
    return ConvertFieldSlowly(record_, offset, length);
  }

  std::string_view record_;
  std::array<std::uint8_t, kMostRecordBytes> bytes_;
  std::size_t converted_;
};

// The base that an extended segment (02) or extended linear (04) address
// record sets for the data records after it; none for any other record, or
// one whose fields are not whole.
std::optional<std::uint32_t> ExtendedBase(const RecordFields& fields);

// A byte as messages about records show it: "C7h".
std::string HexByte(std::uint32_t value);

}  // namespace p18dis
