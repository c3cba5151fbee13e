#include "source/routine_notes.h"

#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "decoder/text_format.h"
#include "source/data_lines.h"

namespace p18dis {
namespace {

// The names of the vectors, in the order of Vector.
constexpr std::array<std::string_view, 3> kVectorNames = {"the reset vector", "the high-priority interrupt vector",
                                                          "the low-priority interrupt vector"};

// "L_0012, L_0040+3 and 3 more": those that refer to an item, each by the
// label at or before it and how many words further on.
char* WriteReferrers(char* out, std::span<const Reference> references) {
  for (std::size_t i = 0; i < references.size() && i < kMostReferrersNamed; ++i) {
    if (i != 0) out = WriteText(out, ", ");
    out = WriteLabel(out, references[i].namedBy.Value());
    if (references[i].referrer != references[i].namedBy) {
      *out++ = '+';
      out = std::to_chars(out, out + 8, references[i].referrer - references[i].namedBy).ptr;
    }
  }
  if (references.size() <= kMostReferrersNamed) return out;
  out = WriteText(out, " and ");
  out = WriteText(out, std::to_string(references.size() - kMostReferrersNamed));
  return WriteText(out, " more");
}

}  // namespace

void RoutineNotes::WriteBefore(std::size_t index, std::span<const Reference> references, SourceLines& lines) {
  const ProgramItem& item = program_.items[index];
  const ProgramItem* previous = index == 0 ? nullptr : &program_.items[index - 1];
  // Unreached code is noted once where it starts: after reached code, a
  // gap, or what was found to be text, erased memory or a table. A word
  // that is no instruction among it does not end it.
  if (!previous || previous->reached || !previous->FollowedBy(item) ||
      (previous->dataReason && IsWrittenInRuns(*previous->dataReason))) {
    unreachedNoted_ = false;
  }
  const bool unreachedCode = item.IsInstruction() && !item.reached && !unreachedNoted_;
  if (unreachedCode) unreachedNoted_ = true;
  const bool table = program_.DataLabelled(item.Address());
  if (item.entry || unreachedCode || table) lines.Part();
  if (item.entry) {
    lines.End(WriteRoutineHeader(lines.Begin(kNotesRoom), item, references));
  } else if (!references.empty()) {
    lines.End(WriteReferrers(WriteText(lines.Begin(kNotesRoom), "; from "), references));
  }
  if (unreachedCode) lines.Add("; No flow from the vectors reaches this: called through a pointer, or dead.");
  if (table) {
    char* out = WriteDataLabel(WriteText(lines.Begin(kNotesRoom), "; "), item.Address().Value());
    lines.End(WriteText(out, ": a table, whose address the code loads into the table pointer"));
  }
}

char* RoutineNotes::WriteRoutineHeader(char* out, const ProgramItem& item,
                                       std::span<const Reference> references) const {
  out = WriteText(WriteLabel(WriteText(out, "; "), item.Address().Value()), ":");
  const char* separator = " ";
  for (const VectorEntry& vector : program_.vectors) {
    if (item.Address() != vector.address) continue;
    out = WriteText(WriteText(out, separator), kVectorNames[static_cast<std::size_t>(vector.vector)]);
    separator = "; ";
  }
  if (!references.empty()) return WriteReferrers(WriteText(WriteText(out, separator), "called from "), references);
  if (*separator == ' ') out = WriteText(out, " called through a pointer");
  return out;
}

}  // namespace p18dis
