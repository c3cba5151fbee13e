// The reader's notes of the listed file, as the window keeps them: read
// from beside the firmware when a file is listed, changed by the notes
// commands with undo and redo, and written back after every change, so
// that nothing is lost however the window ends. The file is the user's:
// every line the window did not make stays as it stands, and a change made
// on disk since the file was read is taken in before the window writes, or
// the user is asked where both changed one note.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hex/memory_image.h"
#include "model/notes.h"
#include "notes/notes_document.h"
#include "notes/notes_file.h"

class QWidget;

class NotesBook : public QObject {
  Q_OBJECT

 public:
  // Asks its questions over `window`.
  NotesBook(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

  // Reads the notes of `hexFile` from beside it, forgetting those of the
  // file before and, for another file, every step to undo; what is wrong
  // with the file, where it cannot be read at all, is in problems().
  void Open(const QString& hexFile);
  // The notes file, FIRMWARE.hex.p18dis; empty before a file is listed.
  const QString& path() const { return path_; }
  // Whether the source is made with the notes: the file is there.
  bool Present() const { return present_; }
  const p18dis::Notes& notes() const { return document_.notes(); }
  // The notes as read, with what is wrong with the lines that say none.
  const p18dis::NotesRead& read() const { return document_.read(); }
  // Why the file could not be read at all, "FILE: message", if it could not.
  const QStringList& problems() const { return problems_; }

  // The image the notes are written for, which their digests are of.
  void SetImage(std::shared_ptr<const p18dis::MemoryImage> image) { image_ = std::move(image); }

  // Changes the notes by `edit` and writes them; raises CommandFailure,
  // the notes as they were, when the file cannot be read or written.
  void Change(const std::function<void(p18dis::Notes&)>& edit);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Takes back the window's last change, or does it again: the window's
  // own, never a line that came from the file on disk.
  void Undo();
  void Redo();

 signals:
  // The notes changed, or the undo and redo steps did.
  void changed();

 private:
  // Applies `change` to the file as it stands on disk now and writes it;
  // false when the user keeps the file's own change to the same note.
  bool Commit(const p18dis::NotesChange& change);
  // The file's text on disk now, and whether there is one; raises CommandFailure when it cannot be read.
  std::optional<std::string> TextOnDisk() const;
  // Takes the last step of `from`, back or again, onto `to`.
  void Step(std::vector<p18dis::NotesChange>& from, std::vector<p18dis::NotesChange>& to, bool back);

  QWidget* window_;
  QString hexFile_;
  QString path_;
  bool present_ = false;
  p18dis::NotesDocument document_;
  std::string onDisk_;  // the text the window read or wrote last
  QStringList problems_;
  std::shared_ptr<const p18dis::MemoryImage> image_;
  std::vector<p18dis::NotesChange> undo_;
  std::vector<p18dis::NotesChange> redo_;
};
