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
  p18dis::ByteAddress CaretLineAddress() const;

  QWidget* window_;
  Views* views_;
};
