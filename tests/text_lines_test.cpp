#include "listing/text_lines.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace p18dis {
namespace {

// Hands out one byte per read, so that every line spans many buffer fills.
class DrippingSource : public ByteSource {
 public:
  explicit DrippingSource(std::string_view bytes) : rest_(bytes) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    if (rest_.empty() || capacity == 0) return 0;
    buffer[0] = rest_.front();
    rest_.remove_prefix(1);
    return 1;
  }

 private:
  std::string_view rest_;
};

std::vector<std::string> ReadAll(ByteSource& source, std::size_t keptLength) {
  TextLines lines(source, keptLength);
  std::vector<std::string> result;
  std::string_view line;
  while (lines.Next(line)) result.emplace_back(line);
  return result;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

std::ostream& operator<<(std::ostream& out, const LinesCase& c) { return out << c.name; }

class TextLinesTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLinesTest, SplitsAsTextFileReading) {
  MemoryByteSource whole(GetParam().bytes);
  EXPECT_EQ(ReadAll(whole, 100), GetParam().lines);
  DrippingSource dripping(GetParam().bytes);
  EXPECT_EQ(ReadAll(dripping, 100), GetParam().lines);
}

using Lines = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Rules, TextLinesTest,
    ::testing::Values(LinesCase{"Empty", "", {}}, LinesCase{"LineFeed", "ab\ncd\n", Lines{"ab", "cd"}},
                      LinesCase{"CarriageReturnLineFeed", "ab\r\ncd\r\n", Lines{"ab", "cd"}},
                      LinesCase{"NoFinalTerminator", "ab\ncd", Lines{"ab", "cd"}},
                      LinesCase{"LoneCarriageReturnDropped", "a\rb\rc\nd\r", Lines{"abc", "d"}},
                      LinesCase{"DoubleCarriageReturn", "ab\r\r\ncd", Lines{"ab", "cd"}},
                      LinesCase{"EmptyLinesKept", "\n\r\nab\n\n", Lines{"", "", "ab", ""}},
                      LinesCase{"CtrlZFirstEndsInput", "\x1A:00\nab\n", {}},
                      LinesCase{"CtrlZAtLineStartEndsInput", "ab\n\x1A\ncd\n", Lines{"ab"}},
                      LinesCase{"CtrlZInsideLineEndsItAndTheText",
                                "ab\x1A"
                                "cd\nef\n",
                                Lines{"ab"}},
                      LinesCase{"CtrlZAfterCarriageReturn", "ab\r\x1A", Lines{"ab"}},
                      LinesCase{"NulBytesAreText", std::string("a\0b\n", 4), Lines{std::string("a\0b", 3)}}),
    [](const auto& info) { return info.param.name; });

TEST(TextLinesLengthTest, LongLinesAreCutToTheKeptLengthAndSkipped) {
  const std::string longLine(1'000'000, 'x');
  const std::string text = "ab\n" + longLine + "\r\ncd\n" + longLine;
  const Lines expected{"ab", "xxxx", "cd", "xxxx"};
  MemoryByteSource whole(text);
  EXPECT_EQ(ReadAll(whole, 4), expected);
  DrippingSource dripping(text);
  EXPECT_EQ(ReadAll(dripping, 4), expected);
}

TEST(TextLinesLengthTest, CtrlZBeyondTheKeptLengthStillEndsTheText) {
  const std::string text = "abcdefgh\x1Aij\nkl\n";
  MemoryByteSource whole(text);
  EXPECT_EQ(ReadAll(whole, 4), (Lines{"abcd"}));
}

}  // namespace
}  // namespace p18dis
