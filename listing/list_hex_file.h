// Lists the program words of an Intel HEX file as PIC18 assembler lines,
// one per instruction, in the order of the data records.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/address_line.h"
#include "base/line_sink.h"
#include "decoder/decoder_state.h"
#include "decoder/word_text_writer.h"
#include "hex/byte_source.h"

namespace p18dis {

// Reads the named file to its end and adds its listing lines to `sink`,
// whose owner flushes it; returns how many data records the file holds. A
// failure to open, read or convert raises InputError; the lines added
// before it stay added, and the file is closed either way.
std::size_t ListHexFile(const std::string& fileName, LineSink& sink, DecoderState& state);

// The same for text from any byte source, with the words' texts from
// `words`: the listing's own, or one that names a part's registers. Notes
// in `addressLines`, unless it is null, the line of each instruction, in
// the order of the lines, at the full byte address the extended address
// records give its words (which the listing's labels leave out).
std::size_t ListHexText(ByteSource& source, LineSink& sink, DecoderState& state,
                        const WordTextWriter& words = WordTextWriter::Instance(),
                        std::vector<AddressLine>* addressLines = nullptr);

}  // namespace p18dis
