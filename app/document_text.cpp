/*
 * Mirrors a document's plain text by applying each contentsChange to a string copy. Follow patches
 * just the changed range when the counts agree and rereads everything when they don't; Append
 * lends it the new text so that a growing listing need not be read back. The searches run on the
 * copy alone, and their results serve as document positions.
 */
#include "app/document_text.h"

#include <QTextCursor>
#include <QTextDocument>

DocumentText::DocumentText(QTextDocument* document)
    : QObject(document), document_(document), text_(document->toPlainText()) {
  connect(document, &QTextDocument::contentsChange, this, &DocumentText::Follow);
}

void DocumentText::Append(const QString& text) {
  // Borrowed only while insertText runs, because contentsChange arrives during that call.
  appending_ = &text;
  QTextCursor end(document_);
  end.movePosition(QTextCursor::End);
  end.insertText(text);
  appending_ = nullptr;
}

void DocumentText::Follow(int position, int removed, int added) {
  if (appending_ && removed == 0 && position == text_.size() && added == appending_->size()) {
    text_ += *appending_;
    return;
  }
  // The document counts a separator after its last block, which the text
  // lacks; a change that reaches it, as taking a whole new text does, is
  // followed by reading the text again.
  const qsizetype length = document_->characterCount() - 1;
  if (position + removed > text_.size() || text_.size() - removed + added != length) {
    text_ = document_->toPlainText();
    return;
  }
  QTextCursor range(document_);
  range.setPosition(position);
  range.setPosition(position + added, QTextCursor::KeepAnchor);
  QString inserted = range.selectedText();
  inserted.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text_.replace(position, removed, inserted);
}

qsizetype DocumentText::Find(const QString& wanted, qsizetype from, bool backward,
                             Qt::CaseSensitivity sensitivity) const {
  if (!backward) return text_.indexOf(wanted, from, sensitivity);
  // The latest start whose match still ends by `from`: with `from` 10 and three characters, 7. A
  // negative start must not reach lastIndexOf, which would count it from the end.
  const qsizetype last = from - wanted.size();
  return last < 0 ? -1 : text_.lastIndexOf(wanted, last, sensitivity);
}

qsizetype DocumentText::LineStartingWith(const QString& start) const {
  if (text_.startsWith(start)) return 0;
  const qsizetype at = text_.indexOf(QLatin1Char('\n') + start);
  return at < 0 ? -1 : at + 1;
}
