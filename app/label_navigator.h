// Following labels in the listing view: Ctrl+click, F12 or the context
// menu on a label such as L_0110 moves to the line that carries it, and
// Alt+Left and Alt+Right walk back and forth along the jumps made.
#pragma once

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

class QPlainTextEdit;
class QPoint;

class LabelNavigator : public QObject {
  Q_OBJECT

 public:
  // Attaches to `view` for as long as both live.
  explicit LabelNavigator(QPlainTextEdit* view);

  // The label ("L_" and four to eight hex digits) that `cursor` stands on, or empty.
  static QString LabelAt(const QTextCursor& cursor);

  // The first line that carries `label` (starts with it and a tab), or an invalid block.
  QTextBlock LineOf(const QString& label) const;

  // Moves to the line of the label at `cursor`; a label no line carries
  // gets a short notice and moves nothing. False when nothing moved.
  bool FollowLabelAt(const QTextCursor& cursor);
  void FollowCursorLabel();
  void GoBack();
  void GoForward();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContextMenu(const QPoint& position);
  void Step(std::vector<QTextCursor>& from, std::vector<QTextCursor>& to);
  void MoveTo(const QTextCursor& place);
  void Notify(const QString& notice);

  QPlainTextEdit* view_;
  // Cursors follow the user's edits, so a place stays the same text.
  std::vector<QTextCursor> back_;
  std::vector<QTextCursor> forward_;
};
