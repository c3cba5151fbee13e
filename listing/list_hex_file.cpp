#include "listing/list_hex_file.h"

#include <cstdint>
#include <string_view>

#include "base/input_error.h"
#include "base/labels.h"
#include "base/text_format.h"
#include "decoder/opcode_table.h"
#include "decoder/operand_formatters.h"
#include "decoder/word_text_writer.h"
#include "hex/file_byte_source.h"
#include "hex/hex_fields.h"
#include "hex/text_lines.h"

namespace p18dis {
namespace {

class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state, const WordTextWriter& words, std::vector<AddressLine>* notes)
      : words_(words), sink_(sink), state_(state), notes_(notes) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (!IsDataRecord(record)) {
      if (notes_) TakeBase(RecordFields(record));
      return;
    }
    ++records_;
    const RecordFields fields(record);
    const std::uint32_t count = fields.Count();
    offset_ = fields.Address();
    // The record's 16-bit load address alone places its words.
    const WordAddress first = WordAddressOf(ByteAddress(fields.Address()));
    const std::uint8_t* data = fields.Data();
    const std::uint32_t words = WordsOfBytes(count);
    std::uint32_t i = 0;
    for (const std::size_t whole = std::min<std::size_t>(count, fields.DataConverted()) / kBytesPerWord; i < whole;
         ++i, data += kBytesPerWord) {
      ListWord(static_cast<std::uint16_t>(data[1] << 8 | data[0]), first, i);
    }
    for (; i < words; ++i) ListWord(static_cast<std::uint16_t>(RemainingWord(fields, i, count)), first, i);
  }

  std::size_t Records() const { return records_; }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    sink_.EndLine(WriteRawWordText(StartLine(), firstWord_, kIncompleteInstruction));
    if (notes_) EndNote();
  }

 private:
  // The extended address records place the data records after them.
  void TakeBase(const RecordFields& fields) {
    if (const std::optional<std::uint32_t> base = ExtendedBase(fields)) base_ = *base;
  }

  // Notes that a line starts with word `index` of the record being listed.
  void StartNote(std::uint32_t index) {
    notes_->push_back({ByteAddress(DataByteAddress(base_, offset_, BytesOfWords(index))), {}, lines_});
    lineWords_ = 0;
  }
  // The line noted last ends after the words listed into it.
  void EndNote() {
    notes_->back().end = notes_->back().start + BytesOfWords(lineWords_);
    ++lines_;
  }

  // Word `index` of a record whose conversion stopped before its end: the
  // lone byte of an odd count, which has erased memory (FFh) above it, or
  // a word that is converted alone.
  static std::uint32_t RemainingWord(const RecordFields& fields, std::uint32_t index, std::uint32_t count) {
    const std::size_t low = BytesOfWords(index);
    if (low + 1 != count) return fields.WordSlowly(index);
    return 0xFF00 | fields.DataByte(low);
  }

  // Lists word `index` of the record whose first word the listing places at `first`.
  void ListWord(std::uint16_t word, WordAddress first, std::uint32_t index) {
    if (!state_.Pending) {
      state_.CurrentAddress = static_cast<std::int32_t>((first + index).Value());
      firstWord_ = word;
      lineEnd_ = StartLine();
      if (notes_) StartNote(index);
    }
    lineEnd_ = words_.Write(lineEnd_, word, state_);
    if (notes_) ++lineWords_;
    if (!state_.Pending) {
      sink_.EndLine(lineEnd_);
      if (notes_) EndNote();
    }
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
  // Where each line's words lie in memory, when asked.
  std::vector<AddressLine>* notes_;
  std::uint32_t base_ = 0;    // set by the extended address records
  std::uint32_t offset_ = 0;  // the load address of the record being listed
  std::size_t lines_ = 0;
  std::uint32_t lineWords_ = 0;  // listed into the line noted last
};

}  // namespace

std::size_t ListHexText(ByteSource& source, LineSink& sink, DecoderState& state, const WordTextWriter& words,
                        std::vector<AddressLine>* addressLines) {
  RecordLister lister(sink, state, words, addressLines);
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
