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
//   ram 050B rx_byte
//   bytes 0DF4 0E00 1A2B3C4D
//
// `image` is the digest of the memory image the notes were written for;
// each `bytes` line the digest of the bytes a note stands on, so that when
// the image changes, the notes whose bytes did not still hold. `ram` names
// a data address (its bank in its high digits).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/address.h"
#include "hex/byte_source.h"
#include "model/notes.h"
#include "notes/note_problems.h"

namespace p18dis {

// What the notes file of `firmware` is called: its name and this.
inline constexpr std::string_view kNotesFileSuffix = ".p18dis";

// The longest line a notes file holds; a longer one is refused.
inline constexpr std::size_t kLongestNoteLine = 4096;

// The kinds of note, as the word a line starts with names them.
enum class NoteKind : std::uint8_t { Part, Image, Name, Comment, Code, Data, Ram, Bytes };

// What one line of a notes file says, alone.
struct NoteEntry {
  NoteKind kind;
  ByteAddress begin{0};           // name, comment: the address; code, data, bytes: the first byte
  ByteAddress end{0};             // code, data, bytes: the byte after the last
  std::uint32_t dataAddress = 0;  // ram
  std::string text{};             // part: its name; name, ram: the name; comment: the text
  std::uint64_t digest = 0;       // image, bytes

  bool operator==(const NoteEntry&) const = default;
  // Whether `other` speaks of the same thing, so that one stands in the other's place.
  bool SameSubject(const NoteEntry& other) const;
};

// A line read alone: the note it says, or why it says none.
using LineReading = std::variant<NoteEntry, std::string>;
// Reads `line`, a line of the file without its terminator; nothing for a
// blank line or a `#` comment.
std::optional<LineReading> ReadNoteLine(std::string_view line);

// The line the window writes for `entry`.
std::string LineText(const NoteEntry& entry);
// Every entry of `notes`, in the order the window writes them.
std::vector<NoteEntry> EntriesOf(const Notes& notes);

struct NotesRead {
  Notes notes;            // every line that reads as a note
  NoteProblems problems;  // why each of the others does not
};

// Takes line `number` of a notes file, `text`, into `read`: the note it
// says, or why it says none or cannot be taken (an address named or
// commented on a line before, a range over another's, a line too long).
void TakeNoteLine(NotesRead& read, std::string_view text, NoteLine number);

// Reads a notes file's text a line at a time, in memory that does not grow
// with lines it cannot read; raises InputError when it cannot be read.
NotesRead ReadNotes(ByteSource& source);
NotesRead ReadNotes(std::string_view text);
// Reads the notes file `path`, a regular file.
NotesRead ReadNotesFile(const std::string& path);

// The first line of a notes file the window starts for `firmware`.
std::string NotesFileHeading(std::string_view firmware);
// The text of a new notes file of `firmware` for `notes`, with the digests they hold (see Stamp).
std::string NotesText(const Notes& notes, std::string_view firmware);

}  // namespace p18dis
