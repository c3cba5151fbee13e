#include "base/line_sink.h"

#include <gtest/gtest.h>

#include <string>

namespace p18dis {
namespace {

// Keeps what the sink hands on, and how it was handed on.
class KeepingSink : public LineSink {
 public:
  KeepingSink(std::string_view terminator, std::size_t capacity) : LineSink(terminator, capacity) {}
  std::string text;
  int drains = 0;

 private:
  void Drain(std::string_view lines) override {
    text += lines;
    ++drains;
  }
};

// Lines of every length around the capacity, so that some end right at its
// limit and the next one starts past it.
TEST(LineSinkTest, LinesOfAnyLengthArriveWholeAndInOrder) {
  for (const std::string_view terminator : {"\n", "\r\n"}) {
    KeepingSink sink(terminator, 16);
    std::string expected;
    for (std::size_t length = 0; length < 40; ++length) {
      for (int repeat = 0; repeat < 3; ++repeat) {
        const std::string line(length, static_cast<char>('a' + length % 26));
        sink.AddLine(line);
        expected += line;
        expected += terminator;
      }
    }
    sink.Flush();
    EXPECT_EQ(sink.text, expected);
    EXPECT_GT(sink.drains, 1);
  }
}

TEST(LineSinkTest, BuildsALineInPlace) {
  KeepingSink sink("\r\n", 64);
  char* out = sink.BeginLine(10);
  out[0] = 'L';
  out[1] = '_';
  sink.EndLine(out + 2);
  sink.AddLine("NOP");
  sink.Flush();
  sink.Flush();
  EXPECT_EQ(sink.text, "L_\r\nNOP\r\n");
  EXPECT_EQ(sink.drains, 1);
}

}  // namespace
}  // namespace p18dis
