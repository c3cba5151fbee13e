/*
 * Checks how the hex digits of a record become bytes and words. ConvertRecordBytes is compared
 * with known results, then with a plain digit-by-digit reference on random records and on every
 * character value in each of forty places. ConvertWordSlowly is checked on records that end or go
 * wrong inside a word, where it gives either a value or an InputError with the offending text.
 */
#include "hex/hex_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "base/input_error.h"

namespace p18dis {
namespace {

// What ConvertRecordBytes must give, worked out a character at a time.
std::vector<std::uint8_t> ReferenceBytes(std::string_view record) {
  std::vector<std::uint8_t> bytes;
  // Needs both digits of a pair, so an odd digit at the end is dropped, and an empty record gives
  // no bytes.
  for (std::size_t at = kCountAt; at + 1 < record.size() && bytes.size() < kMostRecordBytes; at += 2) {
    const int high = HexDigitValue(record[at]);
    const int low = HexDigitValue(record[at + 1]);
    // One bad digit discards its whole pair and everything after it.
    if (high < 0 || low < 0) break;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return bytes;
}

std::vector<std::uint8_t> Converted(std::string_view record) {
  // ConvertRecordBytes is given no size, so the buffer must hold the most bytes it can write.
  std::array<std::uint8_t, kMostRecordBytes> bytes{};
  const std::size_t count = ConvertRecordBytes(record, bytes.data());
  return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST(ConvertRecordBytesTest, ConvertsUpToTheFirstPairThatIsNoByte) {
  EXPECT_EQ(Converted(":020000002A0EC6"), (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x00, 0x2A, 0x0E, 0xC6}));
  EXPECT_EQ(Converted(":02abcd00ff0ec6"), (std::vector<std::uint8_t>{0x02, 0xAB, 0xCD, 0x00, 0xFF, 0x0E, 0xC6}));
  // The third pair is a blank and a 0, so only 02 and 00 remain.
  EXPECT_EQ(Converted(":0200 0002A"), (std::vector<std::uint8_t>{0x02, 0x00}));
  // The literal is split because the escape \x80 would otherwise take the A as another hex digit.
  EXPECT_EQ(Converted(":02000000\x80"
                      "A"),
            (std::vector<std::uint8_t>{0x02, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Converted(":0"), std::vector<std::uint8_t>{});
  EXPECT_EQ(Converted(""), std::vector<std::uint8_t>{});
  // A thousand digits would make 500 bytes; the count must stop at the limit.
  EXPECT_EQ(Converted(":" + std::string(1000, 'F')).size(), kMostRecordBytes);
}

// Every character, in every place of the blocks converted together and of
// the pairs converted one by one, at every length of a record.
TEST(ConvertRecordBytesTest, AgreesWithDigitByDigitReadingEverywhere) {
  // The fixed seed makes a failing record come up again on the next run.
  std::mt19937 engine(2550);
  const std::string digits = "0123456789ABCDEFabcdef";
  for (int round = 0; round < 20'000; ++round) {
    std::string record = ":";
    const std::size_t length = engine() % 80;
    for (std::size_t i = 0; i < length; ++i) record += digits[engine() % digits.size()];
    // Three rounds in four overwrite one character after the colon with any value, which may
    // happen to be a digit again. The length check comes first, as a remainder by zero is
    // undefined.
    if (length > 0 && round % 4 != 0) record[1 + engine() % length] = static_cast<char>(engine() % 256);
    ASSERT_EQ(Converted(record), ReferenceBytes(record)) << record;
  }
}

TEST(ConvertRecordBytesTest, EveryByteValueIsADigitOnlyWhereHexDigitValueSaysSo) {
  for (int value = 0; value < 256; ++value) {
    for (std::size_t place = 0; place < 40; ++place) {
      std::string record = ":" + std::string(40, '7');
      // Place 0 is the first character after the colon. Values from 128 up become negative where
      // char is signed, which a table lookup must allow for.
      record[1 + place] = static_cast<char>(value);
      ASSERT_EQ(Converted(record), ReferenceBytes(record)) << value << " at " << place;
    }
  }
}

struct SlowCase {
  const char* name;
  std::string record;
  // Counts data words from 0, four characters each, starting after the colon and the eight header
  // digits. Word 1 thus has its low byte at index 13 and its high byte at 15.
  std::size_t word;
  std::uint32_t value;  // when `failure` is empty
  std::string failure;
};

std::ostream& operator<<(std::ostream& out, const SlowCase& c) { return out << c.name; }

class ConvertWordSlowlyTest : public ::testing::TestWithParam<SlowCase> {};

// A word is its high byte's text then its low byte's, each cut at the end of the line.
TEST_P(ConvertWordSlowlyTest, ReadsTheCutTextOrNamesIt) {
  try {
    EXPECT_EQ(ConvertWordSlowly(GetParam().record, GetParam().word), GetParam().value);
    // Reached only when nothing was thrown, so a case that expects a message fails here.
    EXPECT_EQ(GetParam().failure, "");
  } catch (const InputError& error) {
    EXPECT_EQ(error.message(), GetParam().failure);
  }
}

// With the low byte first in the record, "10EF" reads as EF10. In the blank case the low byte's
// text is "1 " and the high byte's "EF", hence "EF1 " in the message.
INSTANTIATE_TEST_SUITE_P(
    Words, ConvertWordSlowlyTest,
    ::testing::Values(SlowCase{"Whole", ":040000002A0E10EF", 1, 0xEF10, ""},
                      SlowCase{"HighByteMissing", ":040000002A0E10", 1, 0x10, ""},
                      SlowCase{"HighByteHalf", ":040000002A0E100", 1, 0x010, ""},
                      SlowCase{"NothingLeft", ":040000002A0E", 1, 0, "'$' is not a valid integer value"},
                      SlowCase{"Blank", ":040000002A0E1 EF", 1, 0, "'$EF1 ' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace p18dis
