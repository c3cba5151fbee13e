#include "listing/list_hex_file.h"

#include <cstdint>
#include <string_view>

#include "decoder/decode_word.h"
#include "decoder/operand_formatters.h"
#include "decoder/text_format.h"
#include "listing/file_byte_source.h"
#include "listing/listing_error.h"
#include "listing/text_lines.h"

namespace p18dis {
namespace {

// Colon, count, address, type, 255 data bytes and checksum: nothing beyond
// this length of a line is ever read.
constexpr std::size_t kLongestRecord = 1 + 2 + 4 + 2 + 2 * 255 + 2;

// The characters at 1-based `position`, cut at the end of the line.
std::string_view Field(std::string_view line, std::size_t position, std::size_t length) {
  const std::size_t start = position - 1;
  return start < line.size() ? line.substr(start, length) : std::string_view();
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of "$" + high + low read as one hexadecimal number: at least one
// digit, nothing else.
std::uint32_t ConvertHex(std::string_view high, std::string_view low = {}) {
  std::uint32_t value = 0;
  for (std::string_view part : {high, low}) {
    for (char c : part) {
      const int digit = HexDigitValue(c);
      if (digit < 0) throw ListingError(ConversionFailureMessage(std::string(high) + std::string(low)));
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
  }
  if (high.empty() && low.empty()) throw ListingError(ConversionFailureMessage({}));
  return value;
}

class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state) : sink_(sink), state_(state) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (Field(record, 8, 2) != "00") return;
    const std::uint32_t count = ConvertHex(Field(record, 2, 2));
    const std::uint32_t address = ConvertHex(Field(record, 4, 4));
    const std::uint32_t words = (count + 1) / 2;
    for (std::uint32_t i = 0; i < words; ++i) {
      const std::string_view low = Field(record, 10 + 4 * i, 2);
      // The lone last byte of an odd count has erased memory (FFh) above it.
      const bool lone = 2 * i + 1 == count;
      const std::uint32_t word = lone ? 0xFF00 | ConvertHex(low) : ConvertHex(Field(record, 12 + 4 * i, 2), low);
      ListWord(static_cast<std::uint16_t>(word), static_cast<std::int32_t>(address / 2 + i));
    }
  }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    Emit(RawWordText(firstWord_, "; INCOMPLETE INSTRUCTION: "));
  }

 private:
  void ListWord(std::uint16_t word, std::int32_t address) {
    if (!state_.Pending) {
      state_.CurrentAddress = address;
      firstWord_ = word;
    }
    text_ += DecodeWord(word, state_);
    if (state_.Pending) return;
    Emit(text_);
    text_.clear();
  }

  void Emit(std::string_view text) {
    line_ = "L_" + HexText(state_.CurrentAddress, 4) + "\t";
    line_ += text;
    sink_.Append(line_);
  }

  LineSink& sink_;
  DecoderState& state_;
  std::string text_;  // the pieces of the instruction being collected
  std::string line_;
  std::uint16_t firstWord_ = 0;
};

}  // namespace

void ListHexText(ByteSource& source, LineSink& sink, DecoderState& state) {
  RecordLister lister(sink, state);
  TextLines lines(source, kLongestRecord);
  std::string_view line;
  while (lines.Next(line)) lister.List(line);
  lister.Finish();
}

void ListHexFile(const std::string& fileName, LineSink& sink, DecoderState& state) {
  FileByteSource file(fileName);
  ListHexText(file, sink, state);
  file.Close();
}

}  // namespace p18dis
