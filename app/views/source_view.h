// The source view: the listed file's assembler source for a part, as
// Export Source writes it, in a view of its own beside the listing, in
// colour, with its labels (C_ and T_, byte addresses) to follow and the
// line of every byte address of program memory to go to. The source is
// made on a worker thread and comes into the view as it is written.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <cstdint>
#include <optional>

#include "app/views/address_map.h"
#include "forms/output_forms.h"
#include "packs/pack_library.h"
#include "parts/part.h"

class DocumentText;
class FormPump;
class LabelNavigator;
class QPlainTextEdit;
class QWidget;

// An address as Go To takes it, "006E", and as the source view's notices
// and lists show it, "006Eh".
QString AddressDigits(std::uint32_t address);
QString AddressText(std::uint32_t address);

class SourceView : public QObject {
  Q_OBJECT

 public:
  explicit SourceView(QWidget* parent);

  QPlainTextEdit* view() const { return view_; }
  DocumentText* text() const { return text_; }
  LabelNavigator* navigator() const { return navigator_; }

  // Makes the source of `hexFile`, read from disk, for the part `asked`
  // (else the one its name names, else `chosenBefore`, else the default),
  // replacing the view's text once its first lines are written; returns
  // once it is whole, the window answering meanwhile. Raises
  // CommandFailure naming the file, the view left as it was. False when
  // Escape or a waiting command stopped it: the view then holds the source
  // before, if none of the new one came in, else none.
  // With `notes`, read from `notesFile`, where given; what does not hold of
  // them is in NoteProblems() after.
  bool Make(const QString& hexFile, const std::optional<p18dis::Part>& asked,
            const std::optional<p18dis::Part>& chosenBefore, p18dis::PackLibrary* packs,
            const p18dis::NotesRead* notes = nullptr, const QString& notesFile = {});
  // What the source shown was made from: the image and the program.
  const p18dis::ModelMade& made() const { return made_; }
  // Why notes it was made with do not hold, "FILE:LINE: message".
  const QStringList& NoteProblems() const { return noteProblems_; }
  // Goes to the line that holds `address`, remembering the way back.
  void GoTo(p18dis::ByteAddress address);
  // The address of `label`, a label of the source or the reader's name, if the source has it.
  std::optional<p18dis::ByteAddress> AddressOfLabel(const QString& label) const;
  // What makes the source into the view: whether it is at it, and the
  // signals that tell how far it has come.
  FormPump* pump() const { return pump_; }
  // The file whose source the view shows, or empty.
  const QString& madeFrom() const { return madeFrom_; }
  // Whether the user has edited the source since it was made or saved.
  bool Edited() const;
  void SetSaved();

  // The line of the item of program memory that holds `address`, or an invalid block.
  QTextBlock LineOfAddress(p18dis::ByteAddress address) const;
  // The byte address of the item on `line`, or of the last one before it.
  std::optional<p18dis::ByteAddress> AddressOfLine(int line) const;
  // The bytes that lines `first` to `last` write, from the first item on
  // them (or after) to the end of the last (or the last before).
  std::optional<std::pair<p18dis::ByteAddress, p18dis::ByteAddress>> BytesOfLines(int first, int last) const;

 private:
  QPlainTextEdit* view_;
  DocumentText* text_;
  LabelNavigator* navigator_;
  FormPump* pump_;
  AddressMap lines_;
  QString madeFrom_;
  p18dis::ModelMade made_;
  QStringList noteProblems_;
  bool replaced_ = false;  // the source being made has replaced the view's text
};
