#include "hex/text_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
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

// The reading rules applied a character at a time: LF ends a line, every
// CR is dropped, Ctrl-Z ends the text, and a line is kept to `keptLength`.
Lines ReferenceLines(std::string_view bytes, std::size_t keptLength) {
  Lines lines;
  std::string line;
  bool started = false;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    started = true;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      started = false;
    } else if (c != '\r' && line.size() < keptLength) {
      line += c;
    }
  }
  if (started) lines.push_back(line);
  return lines;
}

// Hands out pieces of random size, so that lines start and end anywhere in a read.
class ChoppySource : public ByteSource {
 public:
  ChoppySource(std::string_view bytes, unsigned seed) : rest_(bytes), engine_(seed) {}
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t count = std::min({rest_.size(), capacity, static_cast<std::size_t>(engine_() % 100 + 1)});
    std::copy_n(rest_.data(), count, buffer);
    rest_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view rest_;
  std::mt19937 engine_;
};

// Lines of every length up to past several blocks of the line scan, with
// CRs, LFs and now and then Ctrl-Z in every place.
TEST(TextLinesScanTest, AgreesWithCharacterByCharacterReading) {
  std::mt19937 engine(452);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t lines = engine() % 20;
    for (std::size_t i = 0; i < lines; ++i) {
      text += std::string(engine() % 70, 'a' + static_cast<char>(i));
      const unsigned ending = engine() % 10;
      if (ending < 5) text += "\r\n";
      else if (ending < 8) text += "\n";
      else if (ending < 9) text += "\r";
      else text += round % 7 == 0 ? "\x1A" : "\r\r\n";
    }
    const std::size_t keptLength = 1 + engine() % 60;
    const Lines expected = ReferenceLines(text, keptLength);
    MemoryByteSource whole(text);
    ASSERT_EQ(ReadAll(whole, keptLength), expected) << round;
    ChoppySource choppy(text, static_cast<unsigned>(round));
    ASSERT_EQ(ReadAll(choppy, keptLength), expected) << round;
  }
}

TEST(TextLinesNumberTest, CountsEveryLineHandedOut) {
  MemoryByteSource source(std::string_view("a\r\n\nb\rc\nd"));
  TextLines lines(source, 100);
  std::string_view line;
  std::vector<std::size_t> numbers;
  while (lines.Next(line)) numbers.push_back(lines.Number());
  EXPECT_EQ(numbers, (std::vector<std::size_t>{1, 2, 3, 4}));
}

TEST(TextLinesLengthTest, CtrlZBeyondTheKeptLengthStillEndsTheText) {
  const std::string text = "abcdefgh\x1Aij\nkl\n";
  MemoryByteSource whole(text);
  EXPECT_EQ(ReadAll(whole, 4), (Lines{"abcd"}));
}

}  // namespace
}  // namespace p18dis
