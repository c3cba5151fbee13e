#include "app/notes_book.h"

#include <QFile>
#include <QFileInfo>

#include "app/error_display.h"
#include "app/save_listing.h"
#include "base/input_error.h"
#include "notes/image_digest.h"
#include "notes/notes_file.h"

void NotesBook::Open(const QString& hexFile) {
  // The same file read again keeps the steps to undo.
  if (hexFile != hexFile_) {
    undo_.clear();
    redo_.clear();
  }
  hexFile_ = hexFile;
  path_ = hexFile +
          QString::fromLatin1(p18dis::kNotesFileSuffix.data(), static_cast<qsizetype>(p18dis::kNotesFileSuffix.size()));
  read_ = {};
  problems_.clear();
  image_.reset();
  present_ = QFileInfo::exists(path_);
  const QString name = QFileInfo(path_).fileName();
  if (present_) {
    try {
      read_ = p18dis::ReadNotesFile(QFile::encodeName(path_).toStdString());
    } catch (const p18dis::InputError& failure) {
      problems_ << QStringLiteral("%1: %2").arg(name, QString::fromStdString(failure.message()));
    }
  }
  emit changed();
}

void NotesBook::Write(p18dis::Notes& notes) {
  if (image_) p18dis::Stamp(notes, *image_);
  SaveFile(path_, QByteArray::fromStdString(p18dis::NotesText(notes, QFileInfo(hexFile_).fileName().toStdString())));
  present_ = true;
}

void NotesBook::Change(const std::function<void(p18dis::Notes&)>& edit) {
  p18dis::Notes changed = read_.notes;
  edit(changed);
  Write(changed);
  undo_.push_back(std::exchange(read_.notes, std::move(changed)));
  redo_.clear();
  emit this->changed();
}

void NotesBook::Step(std::vector<p18dis::Notes>& from, std::vector<p18dis::Notes>& to) {
  if (from.empty()) return;
  Write(from.back());
  to.push_back(std::exchange(read_.notes, std::move(from.back())));
  from.pop_back();
  emit changed();
}

void NotesBook::Undo() { Step(undo_, redo_); }

void NotesBook::Redo() { Step(redo_, undo_); }
