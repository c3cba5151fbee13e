#include "notes/notes_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

#include "base/text_format.h"
#include "hex/file_byte_source.h"
#include "hex/text_lines.h"

namespace p18dis {
namespace {

// Byte addresses of the PIC18's 24-bit address space.
constexpr std::uint64_t kAddressSpace = 1u << 24;

constexpr std::string_view kBlanks = " \t\r";

bool IsControl(char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; }

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Takes the first word of `rest` off it.
std::string_view TakeWord(std::string_view& rest) {
  rest = Trimmed(rest);
  const std::size_t end = std::min(rest.find_first_of(kBlanks), rest.size());
  const std::string_view word = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  return word;
}

// Hex digits, with or without 0x before them or h after them.
std::optional<std::uint64_t> ParseHex(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  else if (text.ends_with('h') || text.ends_with('H')) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads one line of notes into the notes, or the problem with it.
class LineReader {
 public:
  LineReader(NotesRead& read, NoteLine line) : read_(read), line_(line) {}

  void Refuse(std::string message) { read_.problems.Add(line_, std::move(message)); }

  // Each kind's line, after its first word.
  void Part(std::string_view rest) {
    const std::string_view name = TakeWord(rest);
    if (name.empty()) return Refuse("the part's name is missing, such as 18F57Q43");
    if (NothingMore(rest)) read_.notes.part = std::string(name);
  }

  void Image(std::string_view rest) {
    const std::optional<std::uint64_t> digest = ParseHex(TakeWord(rest));
    if (!digest) return Refuse("the image's digest is sixteen hex digits");
    if (NothingMore(rest)) read_.notes.image = *digest;
  }

  void Name(std::string_view rest) {
    const std::optional<ByteAddress> at = Address(rest);
    if (!at) return;
    const std::string_view name = TakeWord(rest);
    if (name.empty()) return Refuse("the name is missing after the address");
    if (!NothingMore(rest)) return;
    if (const NameNote* before = read_.notes.NameAt(*at)) return Twice("named", before->line);
    read_.notes.SetName(*at, std::string(name));
    LineOf(read_.notes.names, *at);
  }

  void Comment(std::string_view rest) {
    const std::optional<ByteAddress> at = Address(rest);
    if (!at) return;
    if (rest.empty()) return Refuse("the comment's text is missing after the address");
    // A comment stands at the end of a line of the source, which a control byte would break.
    if (std::ranges::any_of(rest, IsControl)) return Refuse("a comment holds no control byte but tabs");
    if (const CommentNote* before = read_.notes.CommentAt(*at)) return Twice("commented", before->line);
    read_.notes.SetComment(*at, std::string(rest));
    LineOf(read_.notes.comments, *at);
  }

  void Code(std::string_view rest) { MarkAs(MarkKind::Code, rest); }
  void Data(std::string_view rest) { MarkAs(MarkKind::Data, rest); }

  void MarkAs(MarkKind kind, std::string_view rest) {
    const auto range = Range(rest);
    if (!range || !NothingMore(rest)) return;
    const auto overlapping = std::ranges::find_if(
        read_.notes.marks, [&](const MarkNote& mark) { return mark.begin < range->second && range->first < mark.end; });
    if (overlapping != read_.notes.marks.end()) {
      return Refuse("the range overlaps that of line " + std::to_string(overlapping->line));
    }
    read_.notes.Mark(kind, range->first, range->second);
    std::ranges::find(read_.notes.marks, range->first, &MarkNote::begin)->line = line_;
  }

  void Bytes(std::string_view rest) {
    const auto range = Range(rest);
    if (!range) return;
    const std::optional<std::uint64_t> digest = ParseHex(TakeWord(rest));
    if (!digest || *digest > UINT32_MAX) return Refuse("the bytes' digest is eight hex digits");
    if (NothingMore(rest)) {
      read_.notes.fingerprints.push_back({range->first, range->second, static_cast<std::uint32_t>(*digest)});
    }
  }

 private:
  std::optional<ByteAddress> Address(std::string_view& rest) {
    const std::string_view word = TakeWord(rest);
    const std::optional<std::uint64_t> value = ParseHex(word);
    if (!value || *value >= kAddressSpace) {
      Refuse(word.empty() ? "a byte address in hex is missing"
                          : Quoted(word) + " is no byte address: hex digits up to FFFFFF, such as 0DF4");
      return std::nullopt;
    }
    return ByteAddress(static_cast<std::uint32_t>(*value));
  }

  // A range's begin and end, the end after the begin; nothing follows them.
  std::optional<std::pair<ByteAddress, ByteAddress>> Range(std::string_view& rest) {
    const std::optional<ByteAddress> begin = Address(rest);
    if (!begin) return std::nullopt;
    const std::optional<ByteAddress> end = Address(rest);
    if (!end) return std::nullopt;
    if (*end <= *begin) {
      Refuse("a range ends after it begins: the first byte, then the byte after the last");
      return std::nullopt;
    }
    return std::pair(*begin, *end);
  }

  bool NothingMore(std::string_view rest) {
    if (rest.empty()) return true;
    Refuse(Quoted(rest) + " is more than this kind of note takes");
    return false;
  }

  void Twice(std::string_view what, NoteLine before) {
    Refuse("the address is " + std::string(what) + " on line " + std::to_string(before) + " already");
  }

  template <typename Note>
  void LineOf(std::vector<Note>& notes, ByteAddress at) {
    std::ranges::lower_bound(notes, at, {}, &Note::at)->line = line_;
  }

  NotesRead& read_;
  NoteLine line_;
};

// Each kind of note, by the word its line starts with.
struct NoteKind {
  std::string_view word;
  void (LineReader::*read)(std::string_view rest);
};
constexpr auto kNoteKinds = std::to_array<NoteKind>({
    {"part", &LineReader::Part},
    {"image", &LineReader::Image},
    {"name", &LineReader::Name},
    {"comment", &LineReader::Comment},
    {"code", &LineReader::Code},
    {"data", &LineReader::Data},
    {"bytes", &LineReader::Bytes},
});

void ReadLine(NotesRead& read, NoteLine number, std::string_view line) {
  LineReader reader(read, number);
  const std::string_view kind = TakeWord(line);
  // Written by hand, a kind may come in capitals.
  const auto row = std::ranges::find_if(kNoteKinds, [&](const NoteKind& known) {
    return kind.size() == known.word.size() &&
           std::equal(kind.begin(), kind.end(), known.word.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  });
  if (row == kNoteKinds.end()) {
    return reader.Refuse(Quoted(kind) +
                         " is no kind of note: part, image, name, comment, code, data or bytes, then what it says");
  }
  (reader.*row->read)(line);
}

std::string AddressWord(ByteAddress address) { return HexText(static_cast<std::int32_t>(address.Value()), 4); }

}  // namespace

NotesRead ReadNotes(ByteSource& source) {
  NotesRead read;
  // One character more than the longest line, to tell a line too long.
  ForEachLine(source, kLongestNoteLine + 1, [&](std::string_view text, std::size_t number) {
    if (text.size() > kLongestNoteLine) {
      read.problems.Add(number, "the line is longer than " + std::to_string(kLongestNoteLine) +
                                    " characters, more than any note takes");
      return true;
    }
    const std::string_view line = Trimmed(text);
    if (!line.empty() && !line.starts_with('#')) ReadLine(read, number, line);
    return true;
  });
  std::ranges::sort(read.notes.fingerprints, {},
                    [](const Fingerprint& print) { return std::pair(print.begin, print.end); });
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

std::string NotesText(const Notes& notes, std::string_view firmware) {
  std::string text = "# p18dis notes for " + std::string(firmware) + "\n";
  if (notes.part) text += "part " + *notes.part + "\n";
  if (notes.image) {
    text += "image " + HexText(static_cast<std::int32_t>(*notes.image >> 32), 8) +
            HexText(static_cast<std::int32_t>(*notes.image & UINT32_MAX), 8) + "\n";
  }
  for (const MarkNote& mark : notes.marks) {
    text += std::string(mark.kind == MarkKind::Code ? "code " : "data ") + AddressWord(mark.begin) + " " +
            AddressWord(mark.end) + "\n";
  }
  for (const NameNote& name : notes.names) text += "name " + AddressWord(name.at) + " " + name.name + "\n";
  for (const CommentNote& comment : notes.comments) {
    text += "comment " + AddressWord(comment.at) + " " + comment.text + "\n";
  }
  const std::vector<Fingerprint>& prints = notes.fingerprints;
  if (!prints.empty()) text += "# the bytes the notes stand on, to tell which still hold when the image changes\n";
  for (const Fingerprint& print : prints) {
    text += "bytes " + AddressWord(print.begin) + " " + AddressWord(print.end) + " " +
            HexText(static_cast<std::int32_t>(print.digest), 8) + "\n";
  }
  return text;
}

}  // namespace p18dis
