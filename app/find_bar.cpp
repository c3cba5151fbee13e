/*
 * Searches the view's text copy and shows the result as a selection in the view. The buttons and
 * Enter share Find, which starts at the edge of the current selection, wraps round once if nothing
 * is left, and selects the match or shows a hint. That selection is the only search position kept,
 * so moving the cursor in the view also moves where the next search starts. SetView must supply a
 * view together with the text copy of that same view's document.
 */
#include "app/find_bar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QToolButton>
#include <algorithm>

#include "app/document_text.h"

FindBar::FindBar(QPlainTextEdit* view, const DocumentText* text, QWidget* parent)
    : QWidget(parent),
      view_(view),
      viewText_(text),
      text_(new QLineEdit(this)),
      matchCase_(new QCheckBox(tr("Match case"), this)),
      hint_(new QLabel(this)) {
  setObjectName(QStringLiteral("findBar"));
  text_->setObjectName(QStringLiteral("findText"));
  text_->setPlaceholderText(tr("Find"));
  text_->setClearButtonEnabled(true);
  matchCase_->setObjectName(QStringLiteral("matchCase"));
  hint_->setObjectName(QStringLiteral("findHint"));
  // The hint takes the room of the longest one from the start, so that
  // nothing in the bar moves when it appears.
  int hintWidth = 0;
  for (const QString& hint : {NoMatch(), WrappedAround()}) {
    hintWidth = std::max(hintWidth, hint_->fontMetrics().horizontalAdvance(hint));
  }
  hint_->setFixedWidth(hintWidth + hint_->fontMetrics().averageCharWidth());

  const auto button = [this](const QString& name, const QString& text, const QString& tip) {
    auto* tool = new QToolButton(this);
    tool->setObjectName(name);
    tool->setText(text);
    tool->setToolTip(tip);
    tool->setAutoRaise(true);
    return tool;
  };
  QToolButton* previous =
      button(QStringLiteral("findPrevious"), QStringLiteral("\u25B2"), tr("Previous match (Shift+F3)"));
  QToolButton* next = button(QStringLiteral("findNext"), QStringLiteral("\u25BC"), tr("Next match (Enter, F3)"));
  QToolButton* close = button(QStringLiteral("findClose"), QStringLiteral("\u2715"), tr("Close (Escape)"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(text_, 1);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(matchCase_);
  layout->addWidget(hint_);
  layout->addWidget(close);

  connect(text_, &QLineEdit::returnPressed, this, [this] { Find({}); });
  // A hint speaks of the text last searched for, so editing that text clears it.
  connect(text_, &QLineEdit::textChanged, hint_, &QLabel::clear);
  connect(next, &QToolButton::clicked, this, [this] { Find({}); });
  connect(previous, &QToolButton::clicked, this, [this] { Find(QTextDocument::FindBackward); });
  connect(close, &QToolButton::clicked, this, &FindBar::Close);
  // Limited to the bar and its children, so Escape pressed while the view has the focus does not
  // close the bar.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &FindBar::Close);
  hide();
}

// One place for each hint's wording, since the constructor measures the same strings that Find
// shows.
QString FindBar::NoMatch() { return tr("No match"); }

QString FindBar::WrappedAround() { return tr("Wrapped around"); }

void FindBar::SetView(QPlainTextEdit* view, const DocumentText* text) {
  view_ = view;
  viewText_ = text;
}

void FindBar::Open() {
  show();
  text_->setFocus(Qt::ShortcutFocusReason);
  text_->selectAll();
}

void FindBar::Close() {
  hide();
  hint_->clear();
  view_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::Find(QTextDocument::FindFlags direction) {
  const QString wanted = text_->text();
  // An empty text names nothing to look for; it changes neither the selection nor the hint.
  if (wanted.isEmpty()) return false;
  const bool backward = direction.testFlag(QTextDocument::FindBackward);
  const Qt::CaseSensitivity sensitivity = matchCase_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
  hint_->clear();
  QTextCursor cursor = view_->textCursor();
  // Starting past the selection keeps a repeated search from finding the current match again: with
  // 10 to 13 selected, forward starts at 13 and backward accepts a match that ends at 10 or
  // earlier.
  qsizetype at =
      viewText_->Find(wanted, backward ? cursor.selectionStart() : cursor.selectionEnd(), backward, sensitivity);
  if (at < 0) {
    // Nothing left in this direction: start again from the other end.
    at = viewText_->Find(wanted, backward ? viewText_->Text().size() : 0, backward, sensitivity);
    if (at >= 0) hint_->setText(WrappedAround());
  }
  if (at < 0) {
    // Where it was, with the old match no longer marked as if it were one.
    cursor.clearSelection();
    view_->setTextCursor(cursor);
    hint_->setText(NoMatch());
    return false;
  }
  // Positions in the copy are document positions, so they need no conversion beyond QTextCursor's
  // int.
  cursor.setPosition(static_cast<int>(at));
  cursor.setPosition(static_cast<int>(at + wanted.size()), QTextCursor::KeepAnchor);
  view_->setTextCursor(cursor);
  // In the middle of the view, with what stands around it, as a label followed is.
  view_->centerCursor();
  return true;
}
