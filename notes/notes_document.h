// A notes file as its user keeps it: every line as it stands, in its order,
// comments, blank lines and lines that read as no note included; those that
// read as notes also known by what they say. The window changes the notes
// through it a line at a time, so that a line it did not make stays as it
// was, and a change is a difference of entries that applies to a file
// changed on disk since, or is taken back, without touching the rest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/notes.h"
#include "notes/notes_file.h"

namespace p18dis {

// What a change of the notes does: the entries it takes away, and those it
// adds; an added entry takes the line of a taken one of the same subject.
struct NotesChange {
  std::vector<NoteEntry> removed;
  std::vector<NoteEntry> added;

  bool Empty() const { return removed.empty() && added.empty(); }
  // The change that takes this one back.
  NotesChange Inverse() const { return {added, removed}; }
};

// The change that makes `before` into `after`.
NotesChange ChangeBetween(const Notes& before, const Notes& after);

class NotesDocument {
 public:
  // A document of no lines.
  NotesDocument() = default;
  // The lines of `text`, each ended by LF or CR LF, the last one or not.
  explicit NotesDocument(std::string_view text);

  // What the lines say: the notes, and what is wrong with the lines that say none.
  const NotesRead& read() const { return read_; }
  const Notes& notes() const { return read_.notes; }
  // The text: every line, ended as the file ended its lines.
  std::string Text() const;
  bool Empty() const { return lines_.empty(); }

  // Whether `change` applies as it was made: every entry it takes away is
  // there, and it adds none where another of the same subject stands that it
  // does not take away.
  bool Fits(const NotesChange& change) const;
  // Applies `change`: the lines of the entries it takes away go, those it
  // adds stand in the place of a line of the same subject it took away, or
  // after the last line of their kind, or at the end. Every other line stays
  // as it was. An entry to take away that is not there is passed over, and
  // so is one to add that is there already.
  void Apply(const NotesChange& change);

 private:
  void Reread();
  // The line that says `entry`, the first of them; lines_.size() when none does.
  std::size_t LineOf(const NoteEntry& entry) const;

  std::vector<std::string> lines_;
  std::string terminator_ = "\n";
  bool lastLineEnded_ = true;
  NotesRead read_;
};

}  // namespace p18dis
