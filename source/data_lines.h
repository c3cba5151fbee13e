// The lines of program memory that hold data: rows of one kind of data
// each (text, UTF-16 text, erased words, USB descriptors, routines'
// addresses, other constants) with what they hold in the comment; and each
// word that the image holds in part, or that the code runs though gpasm
// cannot write its instruction, on its own line.
#pragma once

#include <cstddef>

#include "model/program.h"

namespace p18dis {

// A row of data holds at most this many bytes.
inline constexpr std::size_t kMostRowBytes = 64;
// Room enough for any row, each byte in its longest form, and its comment.
inline constexpr std::size_t kRowRoom = 160 + 8 * kMostRowBytes;

// The items from `first` (data the analysis read, ItemKind::Data) on that one
// row writes: of one kind, without a gap or a label between them; text up
// to the end of a string, a descriptor up to the next.
std::size_t RowEnd(const Program& program, std::size_t first);

// Items `first` to `end` (not included), one row.
char* WriteRow(char* out, const Program& program, std::size_t first, std::size_t end);

// Item `index` alone as its words, a byte the image lacks as FFh (erased
// memory, as a programmer leaves it; DB would have gpasm put 00h beside a
// lone byte), and in the comment the instruction the code runs, or why it
// is no instruction.
char* WriteWords(char* out, const Program& program, std::size_t index);

}  // namespace p18dis
