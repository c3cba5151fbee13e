// The notes file beside the firmware, FIRMWARE.hex.p18dis: plain text, one
// note a line, byte addresses in hex, a range's end not included:
//
//   # p18dis notes for FIRMWARE.hex
//   part 18F57Q43
//   image 5F3A9C0D12AB34EF
//   name 10DDE divide16
//   comment 10DE2 the divisor's low byte
//   code 0912 0934
//   data 0DF4 0E00
//   bytes 0DF4 0E00 1A2B3C4D
//
// `image` is the digest of the memory image the notes were written for;
// each `bytes` line the digest of the bytes a note stands on, so that when
// the image changes, the notes whose bytes did not still hold.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hex/byte_source.h"
#include "model/notes.h"
#include "notes/note_problems.h"

namespace p18dis {

// What the notes file of `firmware` is called: its name and this.
inline constexpr std::string_view kNotesFileSuffix = ".p18dis";

// The longest line a notes file holds; a longer one is refused.
inline constexpr std::size_t kLongestNoteLine = 4096;

struct NotesRead {
  Notes notes;            // every line that reads as a note
  NoteProblems problems;  // why each of the others does not
};

// Reads a notes file's text a line at a time, in memory that does not grow
// with lines it cannot read; raises InputError when it cannot be read.
NotesRead ReadNotes(ByteSource& source);
NotesRead ReadNotes(std::string_view text);
// Reads the notes file `path`, a regular file.
NotesRead ReadNotesFile(const std::string& path);

// The text of the notes file of `firmware` for `notes`, with the digests they hold (see Stamp).
std::string NotesText(const Notes& notes, std::string_view firmware);

}  // namespace p18dis
