// A small find bar at the foot of the window: Ctrl+F opens it, Enter and F3
// find the next match, Shift+F3 the previous, wrapping at the ends; Escape
// closes it.
#pragma once

#include <QTextDocument>
#include <QWidget>

class DocumentText;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FindBar : public QWidget {
  Q_OBJECT

 public:
  // Searches `view`, whose text `text` keeps; hidden until Open.
  FindBar(QPlainTextEdit* view, const DocumentText* text, QWidget* parent);

  // Searches `view`, whose text `text` keeps, from now on: the view shown.
  void SetView(QPlainTextEdit* view, const DocumentText* text);
  // Shows the bar with the field ready for typing.
  void Open();
  void Close();
  // Moves to the next (or previous) match after the cursor, from the other
  // end when none is left, and shows it in the middle of the view; true
  // when there is a match.
  bool Find(QTextDocument::FindFlags direction);

  QLineEdit* text() const { return text_; }
  QCheckBox* matchCase() const { return matchCase_; }
  QLabel* hint() const { return hint_; }

 private:
  static QString NoMatch();
  static QString WrappedAround();

  QPlainTextEdit* view_;
  const DocumentText* viewText_;
  QLineEdit* text_;
  QCheckBox* matchCase_;
  QLabel* hint_;
};
