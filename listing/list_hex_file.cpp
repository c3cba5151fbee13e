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

// Notes nothing: the listing alone, at its full speed.
struct NoNotes {
  void RecordNotData(std::string_view) {}
  void DataRecord(std::uint32_t) {}
  void LineStarts(std::uint32_t) {}
  void WordListed() {}
  void LineEnds() {}
};

// Notes where each line's words lie in memory: at the full byte address
// that the extended address records give, which the listing leaves out.
class LineNotes {
 public:
  explicit LineNotes(std::vector<AddressLine>& lines) : lines_(lines) {}

  // The extended address records place the data records after them.
  void RecordNotData(std::string_view record) {
    if (const std::optional<std::uint32_t> base = ExtendedBase(RecordFields(record))) base_ = *base;
  }
  // A data record loaded at `offset` is listed next.
  void DataRecord(std::uint32_t offset) { offset_ = offset; }
  // A line starts with word `index` of the record.
  void LineStarts(std::uint32_t index) {
    lines_.push_back({ByteAddress(DataByteAddress(base_, offset_, BytesOfWords(index))), {}, lines_.size()});
    words_ = 0;
  }
  void WordListed() { ++words_; }
  void LineEnds() { lines_.back().end = lines_.back().start + BytesOfWords(words_); }

 private:
  std::vector<AddressLine>& lines_;
  std::uint32_t base_ = 0;
  std::uint32_t offset_ = 0;
  std::uint32_t words_ = 0;  // listed into the line noted last
};

template <typename Notes>
class RecordLister {
 public:
  RecordLister(LineSink& sink, DecoderState& state, const WordTextWriter& words, Notes notes)
      : words_(words), sink_(sink), state_(state), notes_(notes) {
    // A two-word instruction left open by an earlier listing has nothing to do with this file.
    state_.ClearPending();
  }

  void List(std::string_view record) {
    if (!IsDataRecord(record)) {
      notes_.RecordNotData(record);
      return;
    }
    ++records_;
    const RecordFields fields(record);
    const std::uint32_t count = fields.Count();
    const std::uint32_t address = fields.Address();
    notes_.DataRecord(address);
    // The record's 16-bit load address alone places its words.
    const WordAddress first = WordAddressOf(ByteAddress(address));
    const std::uint8_t* data = fields.Data();
    const std::uint32_t words = WordsOfBytes(count);
    std::uint32_t i = 0;
    for (const std::size_t whole = std::min<std::size_t>(count, fields.DataConverted()) / kBytesPerWord; i < whole;
         ++i) {
      ListWord(static_cast<std::uint16_t>(data[BytesOfWords(i) + 1] << 8 | data[BytesOfWords(i)]), first, i);
    }
    for (; i < words; ++i) ListWord(static_cast<std::uint16_t>(RemainingWord(fields, i, count)), first, i);
  }

  std::size_t Records() const { return records_; }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    sink_.EndLine(WriteRawWordText(StartLine(), firstWord_, kIncompleteInstruction));
    notes_.LineEnds();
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

  // Lists word `index` of the record whose first word the listing places at `first`.
  void ListWord(std::uint16_t word, WordAddress first, std::uint32_t index) {
    if (!state_.Pending) {
      state_.CurrentAddress = static_cast<std::int32_t>((first + index).Value());
      firstWord_ = word;
      lineEnd_ = StartLine();
      notes_.LineStarts(index);
    }
    lineEnd_ = words_.Write(lineEnd_, word, state_);
    notes_.WordListed();
    if (!state_.Pending) {
      sink_.EndLine(lineEnd_);
      notes_.LineEnds();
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
  Notes notes_;
};

template <typename Notes>
std::size_t ListRecords(ByteSource& source, LineSink& sink, DecoderState& state, const WordTextWriter& words,
                        Notes notes) {
  RecordLister<Notes> lister(sink, state, words, notes);
  ForEachLine(source, kLongestRecord, [&](std::string_view line, std::size_t) {
    lister.List(line);
    return true;
  });
  lister.Finish();
  return lister.Records();
}

}  // namespace

std::size_t ListHexText(ByteSource& source, LineSink& sink, DecoderState& state, const WordTextWriter& words,
                        std::vector<AddressLine>* addressLines) {
  if (addressLines) return ListRecords(source, sink, state, words, LineNotes(*addressLines));
  return ListRecords(source, sink, state, words, NoNotes());
}

std::size_t ListHexFile(const std::string& fileName, LineSink& sink, DecoderState& state) {
  FileByteSource file(fileName);
  const std::size_t records = ListHexText(file, sink, state);
  file.Close();
  return records;
}

}  // namespace p18dis
