#include "base/text_format.h"

#include <gtest/gtest.h>

#include <ostream>

namespace p18dis {
namespace {

struct HexCase {
  std::int32_t value;
  int digits;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const HexCase& c) { return out << c.text; }

class HexTextTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexTextTest, PadsButNeverCuts) { EXPECT_EQ(HexText(GetParam().value, GetParam().digits), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(Values, HexTextTest,
                         ::testing::Values(HexCase{0, 4, "0000"}, HexCase{0, 0, "0"}, HexCase{0x110, 4, "0110"},
                                           HexCase{0xAB, 2, "AB"}, HexCase{0xAB, 1, "AB"}, HexCase{0x12345, 4, "12345"},
                                           HexCase{0xE2A10, 4, "E2A10"}, HexCase{-1, 4, "FFFFFFFF"},
                                           HexCase{-2, 2, "FFFFFFFE"}, HexCase{0x7F, 3, "07F"},
                                           HexCase{5, 8, "00000005"}));

TEST(DecimalTextTest, SignedWithoutLeadingZeros) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(42), "42");
  EXPECT_EQ(DecimalText(255), "255");
  EXPECT_EQ(DecimalText(-7), "-7");
}

// What a file holds, shown in a message: UTF-8 as it is; control bytes and
// bytes of no character of UTF-8 (a lone lead, an overlong form, a
// surrogate, beyond U+10FFFF, a character cut short) as \xNN.
TEST(PrintableTest, ShowsUtf8AsItIsAndEveryOtherByteEscaped) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain ASCII, with a tab\there", "plain ASCII, with a tab\\x09here"},
      {"se\xC3\xB1"
       "al \xE2\x80\x93 \xE2\x9C\x93 \xF0\x9F\x98\x80",
       "se\xC3\xB1"
       "al \xE2\x80\x93 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {"\x1B[31m\x7F", "\\x1B[31m\\x7F"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong /
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"cut \xE2\x80", "cut \\xE2\\x80"},
      {"\xFF\xFE", "\\xFF\\xFE"},
  };
  for (const auto& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.shown;
  EXPECT_EQ(Quoted("a\x01"), "'a\\x01'");
  EXPECT_EQ(Counted(1, "note"), "1 note");
  EXPECT_EQ(Counted(2, "note"), "2 notes");
}

}  // namespace
}  // namespace p18dis
