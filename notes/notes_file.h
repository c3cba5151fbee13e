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

#include "model/notes.h"

namespace p18dis {

// What the notes file of `firmware` is called: its name and this.
inline constexpr std::string_view kNotesFileSuffix = ".p18dis";

// What is wrong with a note, and the line of the notes file it stands on (0 for none).
struct NoteProblem {
  NoteLine line;
  std::string message;
};

// "FIRMWARE.hex.p18dis:4: message": `problem` as messages name it, in file `file`.
std::string ProblemText(std::string_view file, const NoteProblem& problem);

struct NotesRead {
  Notes notes;                        // every line that reads as a note
  std::vector<NoteProblem> problems;  // every line that does not, in order
};

// Reads the text of a notes file.
NotesRead ReadNotes(std::string_view text);
// Reads the notes file `path`; raises InputError when it cannot be read.
NotesRead ReadNotesFile(const std::string& path);

// The text of the notes file of `firmware` for `notes`, with the digests they hold (see Stamp).
std::string NotesText(const Notes& notes, std::string_view firmware);

}  // namespace p18dis
