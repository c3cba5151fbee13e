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

}  // namespace
}  // namespace p18dis
