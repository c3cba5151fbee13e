// The lines of program memory that hold data: text, erased words and
// tables a line of a kind at a time, and each other word that is no
// instruction on its own line with the reason in a comment.
#pragma once

#include <cstddef>

#include "model/program.h"

namespace p18dis {

// Data in program memory: whole words, this many bytes to a line at most.
inline constexpr std::size_t kDataBytesPerLine = 32;

// Whether data of `reason` is written in lines of many items of its kind.
constexpr bool IsWrittenInRuns(DataReason reason) {
  return reason == DataReason::Text || reason == DataReason::Erased || reason == DataReason::Table;
}

// The items from `first` on that one line of data writes: of one kind,
// without a gap or a label between them, up to a line's bytes, and for
// text up to the end of a string.
std::size_t RunOfData(const Program& program, std::size_t first);

// Items `first` to `end` (not included) of one kind of data, on one line:
// text as DB with its characters in quotes, UTF-16 text as words with the
// text in the comment, other data as words.
char* WriteDataRun(char* out, const Program& program, std::size_t first, std::size_t end);

// A data item alone: whole words, a byte the image lacks as FFh (erased
// memory, as a programmer leaves it; DB would have gpasm put 00h beside a
// lone byte), and why it is data.
char* WriteData(char* out, const ProgramItem& item);

}  // namespace p18dis
