#include "listing/list_hex_file.h"

#include <cstdint>
#include <string_view>

#include "decoder/opcode_table.h"
#include "decoder/operand_formatters.h"
#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/word_text_writer.h"
#include "hex/file_byte_source.h"
#include "hex/hex_fields.h"
#include "base/input_error.h"
#include "hex/text_lines.h"

namespace p18dis {
namespace {

class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state, const WordTextWriter& words)
      : words_(words), sink_(sink), state_(state) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (!IsDataRecord(record)) return;
    ++records_;
    const RecordFields fields(record);
    const std::uint32_t count = fields.Count();
    // The record's 16-bit load address alone places its words.
    const WordAddress first = WordAddressOf(ByteAddress(fields.Address()));
    const std::uint8_t* data = fields.Data();
    const std::uint32_t words = WordsOfBytes(count);
    std::uint32_t i = 0;
    for (const std::size_t whole = std::min<std::size_t>(count, fields.DataConverted()) / kBytesPerWord; i < whole;
         ++i, data += kBytesPerWord) {
      ListWord(static_cast<std::uint16_t>(data[1] << 8 | data[0]), first + i);
    }
    for (; i < words; ++i) ListWord(static_cast<std::uint16_t>(RemainingWord(fields, i, count)), first + i);
  }

  std::size_t Records() const { return records_; }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    sink_.EndLine(WriteRawWordText(StartLine(), firstWord_, kIncompleteInstruction));
  }

 private:
  // Word `index` of a record whose conversion stopped before its end: the
  // lone byte of an odd count, which has erased memory (FFh) above it, or
  // a word that is converted alone.
  static std::uint32_t RemainingWord(const RecordFields& fields, std::uint32_t index, std::uint32_t count) {
    const std::size_t low = BytesOfWords(index);
    if (low + 1 != count) return fields.WordSlowly(index);
    return 0xFF00 | fields.DataByte(low);
  }

  void ListWord(std::uint16_t word, WordAddress address) {
    if (!state_.Pending) {
      state_.CurrentAddress = static_cast<std::int32_t>(address.Value());
      firstWord_ = word;
      lineEnd_ = StartLine();
    }
    lineEnd_ = words_.Write(lineEnd_, word, state_);
    if (!state_.Pending) sink_.EndLine(lineEnd_);
  }

  // The line is built where the sink keeps it, from its label on.
  char* StartLine() {
    char* out = WriteListingLabel(sink_.BeginLine(kLineRoom), static_cast<std::uint32_t>(state_.CurrentAddress));
    *out = '\t';
    return out + 1;
  }

  // The label, at most eight digits, and a tab; then the texts of at most three words.
  static constexpr std::size_t kLongestLabel = kListingLabelPrefix.size() + 8 + 1;
  static constexpr std::size_t kLineRoom = kLongestLabel + 3 * WordTextWriter::kRoom;

  const WordTextWriter& words_;
  LineSink& sink_;
  DecoderState& state_;
  char* lineEnd_ = nullptr;
  std::size_t records_ = 0;
  std::uint16_t firstWord_ = 0;
};

}  // namespace

std::size_t ListHexText(ByteSource& source, LineSink& sink, DecoderState& state, const WordTextWriter& words) {
  RecordLister lister(sink, state, words);
  ForEachLine(source, kLongestRecord, [&](std::string_view line, std::size_t) {
    lister.List(line);
    return true;
  });
  lister.Finish();
  return lister.Records();
}

std::size_t ListHexFile(const std::string& fileName, LineSink& sink, DecoderState& state) {
  FileByteSource file(fileName);
  const std::size_t records = ListHexText(file, sink, state);
  file.Close();
  return records;
}

}  // namespace p18dis
