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
#include <functional>
#include <memory>
#include <optional>

#include "app/form_pump.h"
#include "app/views/address_map.h"
#include "forms/output_forms.h"
#include "packs/pack_library.h"
#include "parts/part.h"

class DocumentText;
class SourceColours;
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

  // What a source is made of and for: the part `asked` (else the one the
  // file's name names, else `chosenBefore`, else the default), the packs,
  // and the reader's notes read from `notesFile`, where there are some.
  struct Request {
    std::optional<p18dis::Part> asked;
    std::optional<p18dis::Part> chosenBefore;
    std::shared_ptr<p18dis::PackLibrary> packs;
    std::shared_ptr<const p18dis::NotesRead> notes;
    QString notesFile;
  };
  // How a making ended: the source whole in the view; stopped by Escape or
  // a command, the view then holding the source before if none of the new
  // one came in, else none; or failed, said in the error box, the view as it was.
  enum class Ending { Whole, Stopped, Failed };
  // Starts making the source of `hexFile`, read from disk, replacing the
  // view's text once its first lines are written; returns at once, the
  // window answering meanwhile, and calls `then` with how it ended. Raises
  // CommandFailure naming the file when it cannot be opened.
  void Make(const QString& hexFile, Request request, std::function<void(Ending)> then);
  // What the source shown was made from: the image and the program.
  const p18dis::ModelMade& made() const { return made_; }
  // What the making told of its input: the notes that do not hold, "FILE:LINE: message", and more.
  const QStringList& Warnings() const { return warnings_; }
  // Goes to the line that holds `address`, remembering the way back.
  void GoTo(p18dis::ByteAddress address);
  // The byte address `label` stands for, a label of the source (at an odd
  // byte too) or the reader's name, if the source has it.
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
  SourceColours* colours_;
  FormPump* pump_;
  AddressMap lines_;
  QString madeFrom_;
  p18dis::ModelMade made_;
  QStringList warnings_;
  bool replaced_ = false;  // the source being made has replaced the view's text
  QString making_;         // the file whose source is being made
  std::function<void(Ending)> then_;

  // Takes what the making left, once it has ended.
  void Made(const FormPump::Outcome& outcome);
};
