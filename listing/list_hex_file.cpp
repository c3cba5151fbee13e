#include "listing/list_hex_file.h"

#include <cstdint>
#include <string_view>

#include "decoder/opcode_table.h"
#include "decoder/operand_formatters.h"
#include "decoder/text_format.h"
#include "decoder/word_text_writer.h"
#include "listing/file_byte_source.h"
#include "listing/hex_fields.h"
#include "listing/listing_error.h"
#include "listing/text_lines.h"

namespace p18dis {
namespace {

class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state) : sink_(sink), state_(state) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (!IsDataRecord(record)) return;
    const std::uint32_t count = ConvertField(record, kCountAt, 2);
    const std::uint32_t address = ConvertField(record, kAddressAt, 4);
    const std::uint32_t words = (count + 1) / 2;
    for (std::uint32_t i = 0; i < words; ++i) {
      // The lone last byte of an odd count has erased memory (FFh) above it.
      const bool lone = 2 * i + 1 == count;
      const std::uint32_t word = lone ? 0xFF00 | ConvertField(record, DataByteAt(2 * i), 2) : ConvertWord(record, i);
      ListWord(static_cast<std::uint16_t>(word), static_cast<std::int32_t>(address / 2 + i));
    }
  }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    sink_.EndLine(WriteRawWordText(StartLine(), firstWord_, kIncompleteInstruction));
  }

 private:
  void ListWord(std::uint16_t word, std::int32_t address) {
    if (!state_.Pending) {
      state_.CurrentAddress = address;
      firstWord_ = word;
      lineEnd_ = StartLine();
    }
    lineEnd_ = words_.Write(lineEnd_, word, state_);
    if (!state_.Pending) sink_.EndLine(lineEnd_);
  }

  // The line is built where the sink keeps it, from its label on.
  char* StartLine() {
    char* out = WriteText(sink_.BeginLine(kLineRoom), "L_");
    out = WriteHex(out, static_cast<std::uint32_t>(state_.CurrentAddress), 4);
    *out = '\t';
    return out + 1;
  }

  // "L_", at most eight digits and a tab, then the texts of at most two words.
  static constexpr std::size_t kLongestLabel = 2 + 8 + 1;
  static constexpr std::size_t kLineRoom = kLongestLabel + 2 * WordTextWriter::kRoom;

  const WordTextWriter& words_ = WordTextWriter::Instance();
  LineSink& sink_;
  DecoderState& state_;
  char* lineEnd_ = nullptr;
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
