/*
 * Keeps one notes document in step with its file on disk. Open loads the parsed document together
 * with the exact text it came from. Every edit becomes a difference between two sets of notes, and
 * Commit checks the disk against that text again before it applies the difference, stamps the
 * digests and saves. Change and Step both write through Commit, and a step passes between the undo
 * and redo lists only once Commit has written it. Open has to come before SetImage, because it
 * drops the image it finds.
 */
#include "app/notes_book.h"

#include <QFile>
#include <QFileInfo>

#include "app/ask.h"
#include "app/error_display.h"
#include "app/save_listing.h"
#include "base/input_error.h"
#include "hex/file_byte_source.h"
#include "notes/image_digest.h"

namespace {

// The whole text of the file `path`.
std::string ReadText(const QString& path) {
  p18dis::FileByteSource file(QFile::encodeName(path).toStdString(), p18dis::FileKinds::RegularOnly);
  std::string text;
  char buffer[1 << 16];
  while (const std::size_t count = file.Read(buffer, sizeof buffer)) text.append(buffer, count);
  file.Close();
  return text;
}

}  // namespace

void NotesBook::Open(const QString& hexFile) {
  // The same file read again keeps the steps to undo.
  if (hexFile != hexFile_) {
    undo_.clear();
    redo_.clear();
  }
  hexFile_ = hexFile;
  path_ = hexFile +
          QString::fromLatin1(p18dis::kNotesFileSuffix.data(), static_cast<qsizetype>(p18dis::kNotesFileSuffix.size()));
  document_ = {};
  onDisk_.clear();
  problems_.clear();
  // The image belonged to the previous listing; until SetImage gives another, Commit writes the
  // notes without stamping them.
  image_.reset();
  present_ = QFileInfo::exists(path_);
  if (present_) {
    try {
      // The text is kept before it is parsed. If parsing fails, the document stays empty and the
      // entry in problems_ makes Change refuse.
      onDisk_ = ReadText(path_);
      document_ = p18dis::NotesDocument(onDisk_);
    } catch (const p18dis::InputError& failure) {
      problems_ << QStringLiteral("%1: %2").arg(QFileInfo(path_).fileName(), QString::fromStdString(failure.message()));
    }
  }
  emit changed();
}

std::optional<std::string> NotesBook::TextOnDisk() const {
  if (!QFileInfo::exists(path_)) return std::nullopt;
  try {
    return ReadText(path_);
  } catch (const p18dis::InputError& failure) {
    throw CommandFailure(tr("The notes cannot be read, so they are not written over."),
                         tr("%1: %2").arg(QFileInfo(path_).fileName(), QString::fromStdString(failure.message())));
  }
}

bool NotesBook::Commit(const p18dis::NotesChange& change) {
  // Work goes on in copies, so a failure on the way leaves the members as they were. With no file
  // on disk, the window's own document is the one written.
  p18dis::NotesDocument document = document_;
  p18dis::NotesChange applied = change;
  // What was written on disk since the window read the file is kept: the
  // change goes onto the file as it stands.
  if (const std::optional<std::string> disk = TextOnDisk(); disk && *disk != onDisk_) {
    document = p18dis::NotesDocument(*disk);
    if (!document.Fits(change)) {
      const bool mine = AskBeforeReplacing(
          window_, tr("Notes"),
          tr("%1 has changed on disk since it was read, and a note you change now was changed there too. "
             "Write yours over it? No keeps the file's.")
              .arg(QFileInfo(path_).fileName()));
      if (!mine) {
        document_ = std::move(document);
        onDisk_ = *disk;
        emit changed();
        return false;
      }
      // The file's notes that stand in the way of the change go.
      for (const p18dis::NoteEntry& standing : p18dis::EntriesOf(document.notes())) {
        // An identical entry does not stand in the way, only a different one on the same subject.
        // Its removal goes into `applied`; `change` stays as the caller made it, and that is what
        // becomes the undo step.
        const bool inTheWay = std::ranges::any_of(change.added, [&](const p18dis::NoteEntry& added) {
          return standing != added && standing.SameSubject(added);
        });
        if (inTheWay) applied.removed.push_back(standing);
      }
    }
  }
  if (document.Empty()) {
    document = p18dis::NotesDocument(p18dis::NotesFileHeading(QFileInfo(hexFile_).fileName().toStdString()) + "\n");
  }
  document.Apply(applied);
  // The digests are applied as one more change to the document, after the edit, so that they cover
  // the notes as they will be saved.
  if (image_) {
    p18dis::Notes stamped = document.notes();
    p18dis::Stamp(stamped, *image_);
    document.Apply(p18dis::ChangeBetween(document.notes(), stamped));
  }
  const std::string text = document.Text();
  SaveFile(path_, QByteArray::fromStdString(text));
  document_ = std::move(document);
  onDisk_ = text;
  present_ = true;
  return true;
}

void NotesBook::Change(const std::function<void(p18dis::Notes&)>& edit) {
  if (!problems_.isEmpty()) {
    throw CommandFailure(tr("The notes cannot be read, so they are not written over."), problems_.join(u'\n'));
  }
  // The edit sees a copy, so one that throws leaves the book untouched.
  p18dis::Notes edited = document_.notes();
  edit(edited);
  const p18dis::NotesChange change = p18dis::ChangeBetween(document_.notes(), edited);
  // An edit that alters nothing writes no file and adds no undo step.
  if (change.Empty()) return;
  if (Commit(change)) {
    undo_.push_back(change);
    redo_.clear();
  }
  emit changed();
}

void NotesBook::Step(std::vector<p18dis::NotesChange>& from, std::vector<p18dis::NotesChange>& to, bool back) {
  if (from.empty()) return;
  // Each step keeps the change as it was made; back, its inverse is applied.
  p18dis::NotesChange made = std::move(from.back());
  from.pop_back();
  // A refused step goes back onto the list it came from and can be tried again.
  if (Commit(back ? made.Inverse() : made)) to.push_back(std::move(made));
  else from.push_back(std::move(made));
  emit changed();
}

void NotesBook::Undo() { Step(undo_, redo_, true); }

void NotesBook::Redo() { Step(redo_, undo_, false); }
