// The reader's notes of the listed file, as the window keeps them: read
// from beside the firmware when a file is listed, changed by the notes
// commands with undo and redo, and written back after every change, so
// that nothing is lost however the window ends.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "hex/memory_image.h"
#include "model/notes.h"
#include "notes/notes_file.h"

class NotesBook : public QObject {
  Q_OBJECT

 public:
  explicit NotesBook(QObject* parent) : QObject(parent) {}

  // Reads the notes of `hexFile` from beside it, forgetting those of the
  // file before and, for another file, every step to undo; what is wrong
  // with its lines is kept for TakeProblems.
  void Open(const QString& hexFile);
  // The notes file, FIRMWARE.hex.p18dis; empty before a file is listed.
  const QString& path() const { return path_; }
  // Whether the source is made with the notes: the file is there.
  bool Present() const { return present_; }
  const p18dis::Notes& notes() const { return read_.notes; }
  // The notes as read, with what was wrong with the lines of their file.
  const p18dis::NotesRead& read() const { return read_; }
  // Why the file could not be read at all, "FILE: message", if it could not.
  const QStringList& problems() const { return problems_; }

  // The image the notes are written for, which their digests are of.
  void SetImage(std::shared_ptr<const p18dis::MemoryImage> image) { image_ = std::move(image); }

  // Changes the notes by `edit` and writes them; raises CommandFailure,
  // the notes as they were, when the file cannot be written.
  void Change(const std::function<void(p18dis::Notes&)>& edit);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

 signals:
  // The notes changed, or the undo and redo steps did.
  void changed();

 private:
  // Writes `notes`, with the digests of the image given.
  void Write(p18dis::Notes& notes);
  void Step(std::vector<p18dis::Notes>& from, std::vector<p18dis::Notes>& to);

  QString hexFile_;
  QString path_;
  bool present_ = false;
  p18dis::NotesRead read_;
  QStringList problems_;
  std::shared_ptr<const p18dis::MemoryImage> image_;
  std::vector<p18dis::Notes> undo_;
  std::vector<p18dis::Notes> redo_;
};
