#include "decoder/word_text_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "decoder/decode_word.h"
#include "support/test_support.h"

namespace p18dis {
namespace {

// What the fast path writes for `word`, as a string.
std::string Written(std::uint16_t word, DecoderState& state) {
  char room[WordTextWriter::kRoom];
  return std::string(room, WordTextWriter::Instance().Write(room, word, state));
}

class WordTextWriterTest : public ::testing::TestWithParam<std::int32_t> {};

// Every first word, at addresses where branch labels take four, five and eight digits.
TEST_P(WordTextWriterTest, WritesWhatDecodeWordReturnsForEveryWord) {
  for (std::uint32_t word = 0; word <= 0xFFFF; ++word) {
    DecoderState fast, reference;
    fast.CurrentAddress = reference.CurrentAddress = GetParam();
    const auto w = static_cast<std::uint16_t>(word);
    ASSERT_EQ(Written(w, fast), DecodeWord(w, reference)) << std::hex << word;
    ASSERT_EQ(fast, reference) << std::hex << word;
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, WordTextWriterTest, ::testing::Values(0, 0x10, 0x7FFF, 0xFFFF, 0x7FFFFFFF));

// Each kind of two-word instruction with every possible second word.
TEST(WordTextWriterPairTest, WritesWhatDecodeWordReturnsForEverySecondWord) {
  const std::uint16_t firstWords[] = {0xC000, 0xCFFF, 0xC5A3, 0xEC00, 0xECFF, 0xED00, 0xEDFF,
                                      0xEE00, 0xEE3F, 0xEE25, 0xEF00, 0xEFFF, 0xEF7C};
  for (const std::uint16_t first : firstWords) {
    for (std::uint32_t second = 0; second <= 0xFFFF; ++second) {
      DecoderState fast, reference;
      std::string fastText = Written(first, fast);
      fastText += Written(static_cast<std::uint16_t>(second), fast);
      std::string referenceText = DecodeWord(first, reference);
      referenceText += DecodeWord(static_cast<std::uint16_t>(second), reference);
      ASSERT_EQ(fastText, referenceText) << std::hex << first << ' ' << second;
      ASSERT_EQ(fast, reference) << std::hex << first << ' ' << second;
    }
  }
}

}  // namespace
}  // namespace p18dis
