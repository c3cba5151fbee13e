#include "listing/list_hex_file.h"

#include <cstdint>
#include <string_view>

#include "decoder/operand_formatters.h"
#include "decoder/text_format.h"
#include "decoder/word_text_writer.h"
#include "listing/buffered_line_sink.h"
#include "listing/file_byte_source.h"
#include "listing/hex_fields.h"
#include "listing/listing_error.h"
#include "listing/text_lines.h"

namespace p18dis {
namespace {

// Colon, count, address, type, 255 data bytes and checksum: nothing beyond
// this length of a line is ever read.
constexpr std::size_t kLongestRecord = 1 + 2 + 4 + 2 + 2 * 255 + 2;

class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state)
      : sink_(sink), buffered_(dynamic_cast<BufferedLineSink*>(&sink)), state_(state) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (Field(record, 8, 2) != "00") return;
    const std::uint32_t count = ConvertField(record, 2, 2);
    const std::uint32_t address = ConvertField(record, 4, 4);
    const std::uint32_t words = (count + 1) / 2;
    for (std::uint32_t i = 0; i < words; ++i) {
      // The lone last byte of an odd count has erased memory (FFh) above it.
      const bool lone = 2 * i + 1 == count;
      const std::uint32_t word = lone ? 0xFF00 | ConvertField(record, 10 + 4 * i, 2) : ConvertWord(record, i);
      ListWord(static_cast<std::uint16_t>(word), static_cast<std::int32_t>(address / 2 + i));
    }
  }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    lineEnd_ = WriteRawWordText(StartLine(), firstWord_, "; INCOMPLETE INSTRUCTION: ");
    EmitLine();
  }

 private:
  void ListWord(std::uint16_t word, std::int32_t address) {
    if (!state_.Pending) {
      state_.CurrentAddress = address;
      firstWord_ = word;
      lineEnd_ = StartLine();
    }
    lineEnd_ = words_.Write(lineEnd_, word, state_);
    if (!state_.Pending) EmitLine();
  }

  // A sink with a buffer of its own has the line built right there.
  char* StartLine() {
    char* out = WriteText(buffered_ ? buffered_->BeginLine(kLineRoom) : line_, "L_");
    out = WriteHex(out, static_cast<std::uint32_t>(state_.CurrentAddress), 4);
    *out = '\t';
    return out + 1;
  }

  void EmitLine() {
    if (buffered_) buffered_->EndLine(lineEnd_);
    else sink_.Append(std::string_view(line_, static_cast<std::size_t>(lineEnd_ - line_)));
  }

  // A line's label and the texts of at most two words.
  static constexpr std::size_t kLineRoom = 16 + 2 * WordTextWriter::kRoom;

  const WordTextWriter& words_ = WordTextWriter::Instance();
  LineSink& sink_;
  BufferedLineSink* buffered_;
  DecoderState& state_;
  char line_[kLineRoom];  // the line being built, for other sinks
  char* lineEnd_ = line_;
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
