#include "listing/list_hex_file.h"

#include <array>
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
    // Every field is converted in one go; a field that the conversion did
    // not reach is converted alone, to report it or to read what a cut line holds.
    const std::size_t converted = ConvertRecordBytes(record, bytes_.data());
    const std::uint32_t count =
        converted > ByteIndexAt(kCountAt) ? bytes_[ByteIndexAt(kCountAt)] : ConvertFieldSlowly(record, kCountAt, 2);
    const std::uint32_t address = converted > ByteIndexAt(kAddressAt) + 1
                                      ? bytes_[ByteIndexAt(kAddressAt)] << 8 | bytes_[ByteIndexAt(kAddressAt) + 1]
                                      : ConvertFieldSlowly(record, kAddressAt, 4);
    const std::uint8_t* data = bytes_.data() + ByteIndexAt(kDataAt);
    const std::size_t dataConverted = converted - std::min(converted, ByteIndexAt(kDataAt));
    const std::uint32_t words = (count + 1) / 2;
    std::uint32_t i = 0;
    for (const std::size_t whole = std::min<std::size_t>(count / 2, dataConverted / 2); i < whole; ++i) {
      ListWord(static_cast<std::uint16_t>(data[2 * i + 1] << 8 | data[2 * i]), WordAddress(address, i));
    }
    for (; i < words; ++i) {
      ListWord(static_cast<std::uint16_t>(RemainingWord(record, i, count, dataConverted)), WordAddress(address, i));
    }
  }

  // A file that ends between the two words of an instruction still shows its first word.
  void Finish() {
    if (!state_.Pending) return;
    state_.ClearPending();
    sink_.EndLine(WriteRawWordText(StartLine(), firstWord_, kIncompleteInstruction));
  }

 private:
  static std::int32_t WordAddress(std::uint32_t byteAddress, std::uint32_t index) {
    return static_cast<std::int32_t>(byteAddress / 2 + index);
  }

  // Word `index` of a record whose conversion stopped before its end: the
  // lone byte of an odd count, which has erased memory (FFh) above it, or
  // a word that is converted alone.
  std::uint32_t RemainingWord(std::string_view record, std::uint32_t index, std::uint32_t count,
                              std::size_t dataConverted) const {
    const std::size_t low = 2 * index;
    if (low + 1 != count) return ConvertWordSlowly(record, index);
    return 0xFF00 |
           (low < dataConverted ? bytes_[ByteIndexAt(kDataAt) + low] : ConvertFieldSlowly(record, DataByteAt(low), 2));
  }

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
  std::array<std::uint8_t, kMostRecordBytes> bytes_;
  char* lineEnd_ = nullptr;
  std::uint16_t firstWord_ = 0;
};

}  // namespace

void ListHexText(ByteSource& source, LineSink& sink, DecoderState& state) {
  RecordLister lister(sink, state);
  TextLines lines(source, kLongestRecord);
  std::string_view line;
  while (lines.Next(line)) {
    try {
      lister.List(line);
    } catch (const ListingError& failure) {
      throw ListingError(failure.message(), lines.Number());
    }
  }
  lister.Finish();
}

void ListHexFile(const std::string& fileName, LineSink& sink, DecoderState& state) {
  FileByteSource file(fileName);
  ListHexText(file, sink, state);
  file.Close();
}

}  // namespace p18dis
