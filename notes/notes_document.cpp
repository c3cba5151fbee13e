#include "notes/notes_document.h"

#include <algorithm>
#include <optional>

namespace p18dis {
namespace {

// The entries of `from` that `other` lacks, each as often as it lacks it.
std::vector<NoteEntry> Without(std::vector<NoteEntry> from, std::vector<NoteEntry> other) {
  std::vector<NoteEntry> left;
  for (NoteEntry& entry : from) {
    const auto match = std::ranges::find(other, entry);
    if (match != other.end()) {
      other.erase(match);
      continue;
    }
    left.push_back(std::move(entry));
  }
  return left;
}

bool IsMark(const NoteEntry& entry) { return entry.kind == NoteKind::Code || entry.kind == NoteKind::Data; }

// Whether two entries cannot both hold: of one subject and not the same, or marks over each other.
bool Clash(const NoteEntry& one, const NoteEntry& other) {
  if (one == other) return false;
  if (one.SameSubject(other)) return true;
  return IsMark(one) && IsMark(other) && one.begin < other.end && other.begin < one.end;
}

const NoteEntry* EntryOfLine(const std::optional<LineReading>& reading) {
  return reading ? std::get_if<NoteEntry>(&*reading) : nullptr;
}

}  // namespace

NotesChange ChangeBetween(const Notes& before, const Notes& after) {
  const std::vector<NoteEntry> old = EntriesOf(before);
  const std::vector<NoteEntry> now = EntriesOf(after);
  return {Without(old, now), Without(now, old)};
}

NotesDocument::NotesDocument(std::string_view text) {
  lastLineEnded_ = text.empty() || text.back() == '\n';
  if (const std::size_t newline = text.find('\n');
      newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') {
    terminator_ = "\r\n";
  }
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
  Reread();
}

std::string NotesDocument::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    text += lines_[i];
    if (i + 1 < lines_.size() || lastLineEnded_) text += terminator_;
  }
  return text;
}

void NotesDocument::Reread() {
  read_ = {};
  for (std::size_t i = 0; i < lines_.size(); ++i) TakeNoteLine(read_, lines_[i], i + 1);
}

std::size_t NotesDocument::LineOf(const NoteEntry& entry) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (const NoteEntry* said = EntryOfLine(ReadNoteLine(lines_[i])); said && *said == entry) return i;
  }
  return lines_.size();
}

bool NotesDocument::Fits(const NotesChange& change) const {
  const std::vector<NoteEntry> now = EntriesOf(read_.notes);
  const std::vector<NoteEntry> kept = Without(now, change.removed);
  if (kept.size() + change.removed.size() != now.size()) return false;
  return std::ranges::none_of(change.added, [&](const NoteEntry& added) {
    return std::ranges::any_of(kept, [&](const NoteEntry& standing) { return Clash(added, standing); });
  });
}

void NotesDocument::Apply(const NotesChange& change) {
  // The lines as they will stand: none where a line goes, and after each
  // line (and before the first) those that come in.
  std::vector<std::optional<std::string>> kept(lines_.begin(), lines_.end());
  std::vector<std::vector<std::string>> after(lines_.size() + 1);
  std::vector<std::pair<NoteEntry, std::size_t>> freed;  // entries taken away, and their lines
  for (const NoteEntry& removed : change.removed) {
    const std::size_t line = LineOf(removed);
    if (line == lines_.size() || !kept[line]) continue;
    kept[line].reset();
    freed.emplace_back(removed, line);
  }
  for (const NoteEntry& added : change.added) {
    if (const std::size_t there = LineOf(added); there < lines_.size() && kept[there]) continue;
    const auto place = std::ranges::find_if(freed, [&](const auto& taken) { return taken.first.SameSubject(added); });
    if (place != freed.end()) {
      kept[place->second] = LineText(added);
      freed.erase(place);
      continue;
    }
    // After the last line of its kind, else at the end.
    std::size_t last = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (const NoteEntry* said = EntryOfLine(ReadNoteLine(lines_[i])); said && said->kind == added.kind) last = i + 1;
    }
    after[last].push_back(LineText(added));
  }
  std::vector<std::string> lines;
  for (std::size_t i = 0; i <= lines_.size(); ++i) {
    if (i > 0 && kept[i - 1]) lines.push_back(std::move(*kept[i - 1]));
    for (std::string& line : after[i]) lines.push_back(std::move(line));
  }
  // A file that lacked its last line's end gains it before a line that comes after.
  if (lines.size() > lines_.size() && !after[lines_.size()].empty()) lastLineEnded_ = true;
  lines_ = std::move(lines);
  Reread();
}

}  // namespace p18dis
