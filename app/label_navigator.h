// Following labels in a view: Ctrl+click, F12 or the context menu on a
// line such as "L_0000 GOTO L_0110" moves to the line that carries L_0110,
// and shows it for a moment; Ctrl+G goes to a label or an address typed
// in; a place named as a label and an offset ("C_0040+6") is followed
// too; Alt+Left and Alt+Right walk back and forth along the jumps made.
// These keys work from the find bar too, in the view shown.
#pragma once

#include <QList>
#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>
#include <optional>
#include <vector>

class DocumentText;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPoint;
class QTimer;

class LabelNavigator;

// The labels of a view and the addresses it goes to.
struct LabelScheme {
  QStringList prefixes;  // a label is one of these and four to eight hex digits
  QString prompt;        // what Go To asks for
  QString name;          // of the text, in notices: "listing", "source"
  QString addressKind;   // what its addresses count, in notices: "word address"
  // An address as notices name it: "L_3B06", "3B06h".
  std::function<QString(qulonglong address)> nameOfAddress;
  // The line that holds `address`, typed in Go To, or an invalid block.
  std::function<QTextBlock(const LabelNavigator&, qulonglong address)> lineOfAddress;
  // The address a label of the text stands for, a name of the reader's
  // included, or none for a word that is no label.
  std::function<std::optional<qulonglong>(const QString& label)> addressOfLabel;
};

// The listing's: "L_" and word addresses; a two-word instruction holds the
// address after its own.
LabelScheme ListingLabels();

class LabelNavigator : public QObject {
  Q_OBJECT

 public:
  // Attaches to `view`, whose text `text` keeps, for as long as both live.
  LabelNavigator(QPlainTextEdit* view, const DocumentText* text, LabelScheme scheme);

  // Where a jump from `cursor` goes: the label it stands on, unless that is
  // the label its line starts with; then the first other label of the
  // line, such as a GOTO's target. Empty when the line has none.
  QString TargetLabelAt(const QTextCursor& cursor) const;
  // The label `cursor` stands on, without the offset of a place; empty when it stands on none.
  QString LabelAt(const QTextCursor& cursor) const;
  // The label that `line` starts with, before its tab or alone; empty when it starts with none.
  QString OwnLabel(const QString& line) const;
  // Every label that starts a line, and every place further on from a
  // label that the text names, once each, for Go To to complete.
  QStringList Labels() const;
  // Commands the context menu offers after its own, the window's.
  void AddMenuActions(const QList<QAction*>& actions) { menuActions_ = actions; }
  // The reader's names, labels as much as those of the scheme's prefixes.
  void SetNames(const QStringList& names);
  // Where the navigator's commands go to run (the window's gate, which
  // waits for a view's text to be whole); without one they run at once.
  void SetGate(std::function<void(std::function<void()>)> gate) { gate_ = std::move(gate); }
  // `address` as a label of prefix `prefix`: "L_0025".
  static QString LabelOf(const QString& prefix, qulonglong address);

  // The first line that carries `label` (starts with it and a tab, or holds it alone), or an invalid block.
  QTextBlock LineOf(const QString& label) const;
  // The line of `place`: that of the address its label stands for, or an
  // offset on from it ("C_0040+6", as notes name a place); an invalid block when none.
  QTextBlock LineOfPlace(const QString& place) const;
  // The address `place` stands for: its label's, and the offset on from it.
  std::optional<qulonglong> AddressOfPlace(const QString& place) const;
  // The line that holds `address`, as Go To finds it, or an invalid block.
  QTextBlock LineOfAddress(qulonglong address) const { return scheme_.lineOfAddress(*this, address); }

  // Moves to the line of the target label at `cursor`, remembering
  // `cursor` as the place to come back to; a label no line carries gets a
  // short notice and moves nothing. False when nothing moved.
  bool FollowLabelAt(const QTextCursor& cursor);
  void FollowCursorLabel();
  // Asks for a label or an address and goes there.
  void GoToAsked();
  // Goes to the first line that carries `place`, a label ("L_3B06") or an
  // address ("3B06"), or else to the line that holds the address; false,
  // with a notice, when there is none.
  bool GoTo(const QString& place);
  void GoBack();
  void GoForward();
  // Forgets the jumps made, as a new listing replaces the text they were made in.
  void Forget();

  // How long the line a jump lands on stays marked.
  static constexpr int kLandingShownMs = 1500;
  // How long a notice stays, unless the next key takes it away sooner.
  static constexpr int kNoticeShownMs = 3000;

  // The notice that says why nothing moved, over the view below the caret.
  QLabel* notice() const { return notice_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowContextMenu(const QPoint& position);
  // Leaves the present place for `line`, remembering the way back.
  void Jump(const QTextCursor& from, const QTextBlock& line);
  void Step(std::vector<QTextCursor>& from, std::vector<QTextCursor>& to);
  void MoveTo(const QTextCursor& place);
  void Notify(const QString& notice);
  // Runs `command` through the gate.
  void Pass(std::function<void()> command);

  QPlainTextEdit* view_;
  const DocumentText* text_;
  LabelScheme scheme_;
  QRegularExpression pattern_;  // a label of the scheme
  QTimer* landing_;             // clears the mark of the line a jump landed on
  // A label of the view's own, not a tooltip: the window that comes back
  // to the front after the Go To dialog would take a tooltip away at once.
  QLabel* notice_;
  QTimer* noticeShown_;
  // Cursors follow the user's edits, so a place stays the same text.
  std::vector<QTextCursor> back_;
  std::vector<QTextCursor> forward_;
  QList<QAction*> menuActions_;
  std::function<void(std::function<void()>)> gate_;
};
