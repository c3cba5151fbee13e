// The commands that take notes in the source view: rename the label under
// the caret, comment the caret's line, mark lines as code or data or take
// the mark away, undo and redo those, and list the cross-references of
// what the caret stands on. Each change is written to the notes file and
// the source made anew, keeping the place.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "model/notes.h"
#include "model/program.h"

class QTextBlock;
class QWidget;
class Views;

class NotesCommands : public QObject {
  Q_OBJECT

 public:
  NotesCommands(QWidget* window, Views* views);

  void Rename();
  void Comment();
  void Mark(p18dis::MarkKind kind);
  void Unmark();
  void Undo();
  void Redo();
  void CrossReferences();

 private:
  // Raises CommandFailure unless the source view shows the listed file's source.
  void RequireTheSource() const;
  // Applies `edit` to the notes and makes the source anew; nothing when the
  // user keeps the source view's edits.
  void Apply(const std::function<void(p18dis::Notes&)>& edit);
  // Takes a step of the notes back or forth by `step`, as Apply does.
  void StepBy(const std::function<void()>& step);
  // The bytes of the selected lines, or of the caret's line.
  std::pair<p18dis::ByteAddress, p18dis::ByteAddress> SelectedBytes() const;
  // The address of the label the caret stands on, if it stands on one.
  std::optional<p18dis::ByteAddress> LabelAtCaret(QString* label) const;
  // The address of the label `line` starts with, if it starts with one.
  std::optional<p18dis::ByteAddress> OwnLabelAddress(const QTextBlock& line) const;
  // The byte the caret's line stands for: its label's, else its first byte's.
  p18dis::ByteAddress CaretLineAddress() const;
  // Why `name` cannot name program memory at `at`, or RAM at `ram`, in
  // `program`, or nothing when it can: the name rules, a name of another
  // address, a runtime routine's name.
  std::optional<QString> RefusalOf(const p18dis::Program& program, const std::string& name,
                                   std::optional<p18dis::ByteAddress> at, std::optional<std::uint32_t> ram) const;
  // The data address of the operand the caret stands on, where its bank is
  // certain; anywhere on the line unless `inTheOperands`.
  std::optional<std::uint32_t> DataAddressAtCaret(bool inTheOperands) const;
  // "PORTB (0F81h)", "rx_byte (RAM 050Bh)", "RAM 050Bh".
  QString DataAddressText(std::uint32_t address) const;
  // F2 on an operand that names RAM.
  void RenameRam(std::uint32_t address);
  // Asks for a name with `prompt`, `before` offered; a name `refusal` refuses
  // is asked for again with why. None when the user cancels or keeps `before`.
  std::optional<QString> AskForName(const QString& prompt, const QString& before,
                                    const std::function<std::optional<QString>(const std::string&)>& refusal);

  QWidget* window_;
  Views* views_;
};
