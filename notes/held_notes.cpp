#include "notes/held_notes.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "base/text_format.h"
#include "notes/image_digest.h"
#include "notes/name_rules.h"

namespace p18dis {
namespace {

class Holding {
 public:
  Holding(const Notes& notes, const MemoryImage& image, const Part& part, HeldNotes& held)
      : notes_(notes), image_(image), part_(part), rules_(part), held_(held) {
    held_.imageChanged = notes.image && *notes.image != ImageDigest(image);
  }

  // Whether the bytes `now` stands on are as the notes saw them.
  bool Unchanged(const Fingerprint& now) {
    if (!held_.imageChanged) return true;
    const auto then = std::ranges::find_if(notes_.fingerprints, [&](const Fingerprint& print) {
      return print.begin == now.begin && print.end == now.end;
    });
    // A note written by hand, with no digest of its own, holds.
    if (then == notes_.fingerprints.end() || *then == now) return true;
    ++held_.changed;
    return false;
  }

  // Whether the image defines a byte of those from `begin` up to `end`, which a note at `at` stands on.
  bool Defines(ByteAddress at, ByteAddress begin, ByteAddress end, NoteLine line) {
    const std::optional<std::uint32_t> next = image_.NextDefined(begin.Value());
    if (next && *next < end.Value()) return true;
    Refuse(line, AddressText(at) + ": the image holds no byte there");
    return false;
  }
  // Names and comments stand on the lines of program memory.
  bool DefinesWordOf(ByteAddress at, NoteLine line) {
    if (at >= kProgramMemoryEnd) {
      Refuse(line, AddressText(at) + ": names and comments are of program memory, which ends at " +
                       AddressText(kProgramMemoryEnd - 1));
      return false;
    }
    return Defines(at, WordStart(at), WordStart(at) + kBytesPerWord, line);
  }

  void Name(const NameNote& note) {
    if (!DefinesWordOf(note.at, note.line)) return;
    if (!Takes(note.name, "names " + AddressText(note.at), note.line)) return;
    if (Unchanged(WordFingerprint(image_, note.at))) held_.notes.names.push_back(note);
  }

  void Comment(const CommentNote& note) {
    if (!DefinesWordOf(note.at, note.line)) return;
    if (Unchanged(WordFingerprint(image_, note.at))) held_.notes.comments.push_back(note);
  }

  // A RAM name names a data address of the part that none of its registers
  // names, by a name the rules let it take and no other note gives.
  void RamName(const RamNameNote& note) {
    const std::string where = HexText(static_cast<std::int32_t>(note.address), 3) + "h";
    if (note.address >= part_.DataEnd()) {
      return Refuse(note.line, where + ": the " + part_.Name() + "'s data memory ends at " +
                                   HexText(static_cast<std::int32_t>(part_.DataEnd() - 1), 3) + "h");
    }
    if (const auto registered = part_.RegisterName(note.address)) {
      return Refuse(note.line, where + " is " + std::string(*registered) + ", a register of the " + part_.Name());
    }
    if (!Takes(note.name, "names RAM " + where, note.line)) return;
    held_.notes.ramNames.push_back(note);
  }

  void Mark(const MarkNote& note) {
    if (!Defines(note.begin, note.begin, note.end, note.line)) return;
    if (Unchanged(RangeFingerprint(image_, note.begin, note.end))) held_.notes.marks.push_back(note);
  }

 private:
  // Whether `name`, which `names` ("names 0040h"), on line `line`, is one
  // the rules let a note give and no note before gives, of the program or of the RAM.
  bool Takes(const std::string& name, std::string names, NoteLine line) {
    if (const std::optional<std::string> refusal = rules_.Refusal(name)) {
      Refuse(line, *refusal);
      return false;
    }
    const auto [before, fresh] = given_.emplace(name, Given{std::move(names), line});
    if (!fresh) {
      const Given& first = before->second;
      Refuse(line, Quoted(name) + " " + first.names + " already" +
                       (first.line ? " (line " + std::to_string(first.line) + ")" : ""));
    }
    return fresh;
  }

  static std::string AddressText(ByteAddress address) {
    return HexText(static_cast<std::int32_t>(address.Value()), 4) + "h";
  }
  void Refuse(NoteLine line, std::string message) { held_.problems.Add(line, std::move(message)); }

  const Notes& notes_;
  const MemoryImage& image_;
  const Part& part_;
  NameRules rules_;
  HeldNotes& held_;
  // Each name given, what it names and on which line.
  struct Given {
    std::string names;
    NoteLine line;
  };
  std::map<std::string, Given> given_;
};

}  // namespace

HeldNotes NotesHeld(const Notes& notes, const MemoryImage& image, const Part& part) {
  HeldNotes held;
  held.notes.part = notes.part;
  held.notes.image = notes.image;
  Holding holding(notes, image, part, held);
  for (const NameNote& name : notes.names) holding.Name(name);
  for (const CommentNote& comment : notes.comments) holding.Comment(comment);
  for (const MarkNote& mark : notes.marks) holding.Mark(mark);
  for (const RamNameNote& ram : notes.ramNames) holding.RamName(ram);
  if (held.imageChanged) {
    held.problems.Add(0, "the image is not the one these notes were written for: " + Counted(held.changed, "note") +
                             " whose bytes changed " + (held.changed == 1 ? "is" : "are") + " left out, the rest hold");
  }
  return held;
}

}  // namespace p18dis
