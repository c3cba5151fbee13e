/*
 * Turns the lines of a notes file into notes, and notes back into lines. TakeNoteLine hands a line
 * to ReadNoteLine, which picks a row of kKinds by its first word and has an EntryReader take the
 * rest apart; TakeEntry then files the entry in NotesRead or adds the reason it cannot. The other
 * way, EntriesOf lists the notes as entries and LineText writes an entry as a line of the same
 * form. Lines are to be taken in the order of the file, since of two names for one address the
 * earlier stays. A refused line stops neither the reading nor the notes around it.
 */
#include "notes/notes_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <utility>

#include "base/text_format.h"
#include "hex/file_byte_source.h"
#include "hex/text_lines.h"

namespace p18dis {
namespace {

// Byte addresses of the PIC18's 24-bit address space.
constexpr std::uint64_t kAddressSpace = 1u << 24;
// Data addresses of the largest data memory, the newer cores' 14 bits.
constexpr std::uint64_t kDataSpace = 1u << 14;

// The carriage return counts as a blank, so a line ended by CR LF reads the same once its LF is
// off.
constexpr std::string_view kBlanks = " \t\r";

// The cast matters where char is signed: a byte of a UTF-8 character, such as 0xC3, would
// otherwise be negative and pass for a control byte.
bool IsControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Takes the first word of `rest` off it.
std::string_view TakeWord(std::string_view& rest) {
  rest = Trimmed(rest);
  // With no blank left, find_first_of gives npos and the minimum makes the whole rest the word.
  // From "0912 0934" the word is 0912 and the rest 0934; an empty rest gives an empty word, by
  // which the readers tell that something is missing.
  const std::size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return word;
}

// Hex digits, with or without 0x before them or h after them.
std::optional<std::uint64_t> ParseHex(std::string_view text) {
  // One mark at most comes off: 0x0DF4 and 0DF4h both read as 0DF4, while in 0x0DF4h the h is left
  // over and the text is refused.
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  else if (text.ends_with('h') || text.ends_with('H')) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The number has to use up the whole text: 09G2 stops at the G, and a value over 64 bits is an
  // error. A bare 0x or h is empty by now and refused too.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Raised by a reader of a line that says no note, with why.
struct Refused {
  std::string message;
};

// Reads the rest of one line, after its kind's word, into an entry.
class EntryReader {
 public:
  // Keeps a view, so the line has to outlive the reader; the entries hold strings of their own.
  // Words taken off rest_ are gone, so a reader serves for one line.
  explicit EntryReader(std::string_view rest) : rest_(rest) {}

  // Each kind's line.
  NoteEntry Part() {
    const std::string_view name = TakeWord(rest_);
    if (name.empty()) throw Refused{"the part's name is missing, such as 18F57Q43"};
    return End({.kind = NoteKind::Part, .text = std::string(name)});
  }
  NoteEntry Image() {
    const std::optional<std::uint64_t> digest = ParseHex(TakeWord(rest_));
    if (!digest) throw Refused{"the image's digest is sixteen hex digits"};
    return End({.kind = NoteKind::Image, .digest = *digest});
  }
  NoteEntry Name() {
    const ByteAddress at = Address();
    const std::string_view name = TakeWord(rest_);
    if (name.empty()) throw Refused{"the name is missing after the address"};
    return End({.kind = NoteKind::Name, .begin = at, .text = std::string(name)});
  }
  NoteEntry Comment() {
    const ByteAddress at = Address();
    // Address leaves rest_ trimmed, so the comment is all that follows, its inner blanks kept; a
    // part, a name or a ram note takes one word.
    if (rest_.empty()) throw Refused{"the comment's text is missing after the address"};
    // A comment stands at the end of a line of the source, which a control byte would break.
    if (std::ranges::any_of(rest_, IsControl)) throw Refused{"a comment holds no control byte but tabs"};
    // Steps by the length Utf8CharacterAt gives. A length of 0 has to throw before the loop adds
    // it, or the loop would stay at that byte. The index hides the address of the same name, which
    // is meant again after the loop.
    for (std::size_t at = 0; at < rest_.size(); at += Utf8CharacterAt(rest_, at)) {
      if (Utf8CharacterAt(rest_, at) == 0)
        throw Refused{"a comment is text in UTF-8, which byte " + Quoted(rest_.substr(at, 1)) + " is no part of"};
    }
    return {.kind = NoteKind::Comment, .begin = at, .text = std::string(rest_)};
  }
  NoteEntry Code() { return Mark(NoteKind::Code); }
  NoteEntry Data() { return Mark(NoteKind::Data); }
  NoteEntry Ram() {
    const std::string_view word = TakeWord(rest_);
    const std::optional<std::uint64_t> address = ParseHex(word);
    if (!address || *address >= kDataSpace) {
      throw Refused{word.empty() ? "a data address in hex is missing"
                                 : Quoted(word) + " is no data address: hex digits up to 3FFF, such as 050B"};
    }
    const std::string_view name = TakeWord(rest_);
    if (name.empty()) throw Refused{"the name is missing after the address"};
    return End({.kind = NoteKind::Ram, .dataAddress = static_cast<std::uint32_t>(*address), .text = std::string(name)});
  }
  NoteEntry Bytes() {
    const auto [begin, end] = Range();
    const std::optional<std::uint64_t> digest = ParseHex(TakeWord(rest_));
    // The entry's digest has 64 bits, which an image needs, but TakeEntry narrows this one to 32,
    // so a larger value has to stop here.
    if (!digest || *digest > UINT32_MAX) throw Refused{"the bytes' digest is eight hex digits"};
    return End({.kind = NoteKind::Bytes, .begin = begin, .end = end, .digest = *digest});
  }

 private:
  NoteEntry Mark(NoteKind kind) {
    const auto [begin, end] = Range();
    return End({.kind = kind, .begin = begin, .end = end});
  }

  ByteAddress Address() {
    const std::string_view word = TakeWord(rest_);
    const std::optional<std::uint64_t> value = ParseHex(word);
    if (!value || *value >= kAddressSpace) {
      throw Refused{word.empty() ? "a byte address in hex is missing"
                                 : Quoted(word) + " is no byte address: hex digits up to FFFFFF, such as 0DF4"};
    }
    return ByteAddress(static_cast<std::uint32_t>(*value));
  }

  // A range's begin and end, the end after the begin.
  std::pair<ByteAddress, ByteAddress> Range() {
    const ByteAddress begin = Address();
    const ByteAddress end = Address();
    // Equal addresses would make an empty range, refused along with a reversed one; the overlap
    // test in TakeEntry counts on begin lying before end.
    if (end <= begin) throw Refused{"a range ends after it begins: the first byte, then the byte after the last"};
    return {begin, end};
  }

  // `entry`, once nothing follows what it takes.
  NoteEntry End(NoteEntry entry) const {
    if (!rest_.empty()) throw Refused{Quoted(rest_) + " is more than this kind of note takes"};
    return entry;
  }

  std::string_view rest_;
};

// Each kind of note: the word its line starts with, and its reader.
struct KindRow {
  NoteKind kind;
  std::string_view word;
  NoteEntry (EntryReader::*read)();
};
// A new kind needs a row here and a case in the switches below. Its word has to be in lower case,
// since ReadNoteLine lowers only the line's letters, and RowOf uses what it finds without a test,
// so no kind may lack a row.
constexpr auto kKinds = std::to_array<KindRow>({
    {NoteKind::Part, "part", &EntryReader::Part},
    {NoteKind::Image, "image", &EntryReader::Image},
    {NoteKind::Name, "name", &EntryReader::Name},
    {NoteKind::Comment, "comment", &EntryReader::Comment},
    {NoteKind::Code, "code", &EntryReader::Code},
    {NoteKind::Data, "data", &EntryReader::Data},
    {NoteKind::Ram, "ram", &EntryReader::Ram},
    {NoteKind::Bytes, "bytes", &EntryReader::Bytes},
});

const KindRow& RowOf(NoteKind kind) { return *std::ranges::find(kKinds, kind, &KindRow::kind); }

// "part, image, name, ...": the kinds' words, for the message of a line of none.
std::string KindWords() {
  std::string words;
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    words += (i == 0 ? "" : i + 1 == kKinds.size() ? " or " : ", ") + std::string(kKinds[i].word);
  }
  return words;
}

std::string AddressWord(ByteAddress address) { return HexText(static_cast<std::int32_t>(address.Value()), 4); }

// Sets the line of the note just stored at `place`, as the calls that store it are given none. The
// search needs the list sorted by `field` and the note present: its result is used without a test
// for the end.
template <typename Note>
void LineOf(std::vector<Note>& notes, auto place, auto field, NoteLine line) {
  std::ranges::lower_bound(notes, place, {}, field)->line = line;
}

}  // namespace

bool NoteEntry::SameSubject(const NoteEntry& other) const {
  if (kind != other.kind) {
    // A range is marked as code or as data: one mark stands in the other's place.
    const auto isMark = [](NoteKind k) { return k == NoteKind::Code || k == NoteKind::Data; };
    // Code 0912 0934 and data 0912 0934 are one subject, but data 0912 0930 is another: both ends
    // have to match.
    return isMark(kind) && isMark(other.kind) && begin == other.begin && end == other.end;
  }
  switch (kind) {
    case NoteKind::Part:
    case NoteKind::Image: return true;
    case NoteKind::Name:
    case NoteKind::Comment: return begin == other.begin;
    case NoteKind::Code:
    case NoteKind::Data:
    case NoteKind::Bytes: return begin == other.begin && end == other.end;
    case NoteKind::Ram: return dataAddress == other.dataAddress;
  }
  return false;
}

std::optional<LineReading> ReadNoteLine(std::string_view line) {
  line = Trimmed(line);
  if (line.empty() || line.starts_with('#')) return std::nullopt;
  const std::string_view word = TakeWord(line);
  // Written by hand, a kind may come in capitals.
  const auto row = std::ranges::find_if(kKinds, [&](const KindRow& known) {
    return word.size() == known.word.size() &&
           std::equal(word.begin(), word.end(), known.word.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  });
  if (row == kKinds.end()) {
    return LineReading(Quoted(word) + " is no kind of note: " + KindWords() + ", then what it says");
  }
  // A refusal travels as an exception no further than this catch and leaves as the string of the
  // LineReading; an exception of another type passes through.
  try {
    EntryReader reader(line);
    return LineReading((reader.*row->read)());
  } catch (const Refused& refused) {
    return LineReading(refused.message);
  }
}

std::string LineText(const NoteEntry& entry) {
  std::string line(RowOf(entry.kind).word);
  switch (entry.kind) {
    case NoteKind::Part: return line + " " + entry.text;
    case NoteKind::Image:
      // HexText is given 32 bits at a time, so the digest goes out in two halves of eight digits:
      // 5F3A9C0D12AB34EF as 5F3A9C0D, then 12AB34EF. Zeros at the head of the low half have to be
      // written, or the digits before them would shift.
      return line + " " + HexText(static_cast<std::int32_t>(entry.digest >> 32), 8) +
             HexText(static_cast<std::int32_t>(entry.digest & UINT32_MAX), 8);
    case NoteKind::Name:
    case NoteKind::Comment: return line + " " + AddressWord(entry.begin) + " " + entry.text;
    case NoteKind::Code:
    case NoteKind::Data: return line + " " + AddressWord(entry.begin) + " " + AddressWord(entry.end);
    case NoteKind::Ram: return line + " " + HexText(static_cast<std::int32_t>(entry.dataAddress), 4) + " " + entry.text;
    case NoteKind::Bytes:
      return line + " " + AddressWord(entry.begin) + " " + AddressWord(entry.end) + " " +
             HexText(static_cast<std::int32_t>(entry.digest), 8);
  }
  return line;
}

std::vector<NoteEntry> EntriesOf(const Notes& notes) {
  std::vector<NoteEntry> entries;
  if (notes.part) entries.push_back({.kind = NoteKind::Part, .text = *notes.part});
  if (notes.image) entries.push_back({.kind = NoteKind::Image, .digest = *notes.image});
  for (const MarkNote& mark : notes.marks) {
    entries.push_back(
        {.kind = mark.kind == MarkKind::Code ? NoteKind::Code : NoteKind::Data, .begin = mark.begin, .end = mark.end});
  }
  for (const NameNote& name : notes.names)
    entries.push_back({.kind = NoteKind::Name, .begin = name.at, .text = name.name});
  for (const CommentNote& comment : notes.comments) {
    entries.push_back({.kind = NoteKind::Comment, .begin = comment.at, .text = comment.text});
  }
  for (const RamNameNote& ram : notes.ramNames) {
    entries.push_back({.kind = NoteKind::Ram, .dataAddress = ram.address, .text = ram.name});
  }
  // These come last, which lets NotesText put one remark above them as a block.
  for (const Fingerprint& print : notes.fingerprints) {
    entries.push_back({.kind = NoteKind::Bytes, .begin = print.begin, .end = print.end, .digest = print.digest});
  }
  return entries;
}

namespace {

// Takes `entry`, of line `line`, into `read`, or notes why it cannot be taken.
void TakeEntry(NotesRead& read, const NoteEntry& entry, NoteLine line) {
  Notes& notes = read.notes;
  const auto twice = [&](std::string_view what, NoteLine before) {
    read.problems.Add(line, "the address is " + std::string(what) + " on line " + std::to_string(before) + " already");
  };
  switch (entry.kind) {
    // A later part or image line replaces the earlier one and adds no problem, unlike a second
    // name for an address.
    case NoteKind::Part: notes.part = entry.text; return;
    case NoteKind::Image: notes.image = entry.digest; return;
    case NoteKind::Name:
      // Tested before SetName, so the first line keeps the address and the later one becomes a
      // problem that cites it.
      if (const NameNote* before = notes.NameAt(entry.begin)) return twice("named", before->line);
      notes.SetName(entry.begin, entry.text);
      return LineOf(notes.names, entry.begin, &NameNote::at, line);
    case NoteKind::Comment:
      if (const CommentNote* before = notes.CommentAt(entry.begin)) return twice("commented", before->line);
      notes.SetComment(entry.begin, entry.text);
      return LineOf(notes.comments, entry.begin, &CommentNote::at, line);
    case NoteKind::Ram:
      if (const RamNameNote* before = notes.RamNameAt(entry.dataAddress)) return twice("named", before->line);
      notes.SetRamName(entry.dataAddress, entry.text);
      return LineOf(notes.ramNames, entry.dataAddress, &RamNameNote::address, line);
    case NoteKind::Code:
    case NoteKind::Data: {
      // Ranges leave their end out, so neighbours do not overlap: 0912 0934 and 0934 0940 share no
      // byte, while 0930 0940 meets the first at 0930.
      const auto overlapping = std::ranges::find_if(
          notes.marks, [&](const MarkNote& mark) { return mark.begin < entry.end && entry.begin < mark.end; });
      if (overlapping != notes.marks.end()) {
        return read.problems.Add(line, "the range overlaps that of line " + std::to_string(overlapping->line));
      }
      notes.Mark(entry.kind == NoteKind::Code ? MarkKind::Code : MarkKind::Data, entry.begin, entry.end);
      return LineOf(notes.marks, entry.begin, &MarkNote::begin, line);
    }
    case NoteKind::Bytes: {
      const Fingerprint print{entry.begin, entry.end, static_cast<std::uint32_t>(entry.digest)};
      // Kept sorted by begin, then end; a second one for the same range goes after the first and
      // is not refused.
      notes.fingerprints.insert(
          std::ranges::upper_bound(notes.fingerprints, std::pair(print.begin, print.end), {},
                                   [](const Fingerprint& known) { return std::pair(known.begin, known.end); }),
          print);
      return;
    }
  }
}

}  // namespace

void TakeNoteLine(NotesRead& read, std::string_view text, NoteLine number) {
  // A line of 4096 characters still passes; one of 4097 is refused before any of it is parsed.
  if (text.size() > kLongestNoteLine) {
    read.problems.Add(number, "the line is longer than " + std::to_string(kLongestNoteLine) +
                                  " characters, more than any note takes");
    return;
  }
  const std::optional<LineReading> reading = ReadNoteLine(text);
  if (!reading) return;
  if (const auto* refused = std::get_if<std::string>(&*reading)) return read.problems.Add(number, *refused);
  TakeEntry(read, std::get<NoteEntry>(*reading), number);
}

NotesRead ReadNotes(ByteSource& source) {
  NotesRead read;
  // One character more than the longest line, to tell a line too long.
  ForEachLine(source, kLongestNoteLine + 1, [&](std::string_view text, std::size_t number) {
    TakeNoteLine(read, text, number);
    return true;
  });
  return read;
}

NotesRead ReadNotes(std::string_view text) {
  MemoryByteSource source(text);
  return ReadNotes(source);
}

NotesRead ReadNotesFile(const std::string& path) {
  FileByteSource file(path, FileKinds::RegularOnly);
  NotesRead read = ReadNotes(file);
  file.Close();
  return read;
}

// The # makes ReadNoteLine pass over the heading when the file is read back.
std::string NotesFileHeading(std::string_view firmware) { return "# p18dis notes for " + std::string(firmware); }

std::string NotesText(const Notes& notes, std::string_view firmware) {
  std::string text = NotesFileHeading(firmware) + "\n";
  bool digests = false;
  for (const NoteEntry& entry : EntriesOf(notes)) {
    // The exchange runs only for a bytes entry, so the flag turns at the first of them and the
    // remark is written once.
    if (entry.kind == NoteKind::Bytes && !std::exchange(digests, true)) {
      text += "# the bytes the notes stand on, to tell which still hold when the image changes\n";
    }
    text += LineText(entry) + "\n";
  }
  return text;
}

}  // namespace p18dis
