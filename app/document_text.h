// The view's text as one string, kept in step with every change to the
// document, the user's edits among them: finding text or a label's line in
// it takes a scan of memory, where asking the document walks it block by
// block (a second for a million lines).
#pragma once

#include <QObject>
#include <QString>

class QTextDocument;

class DocumentText : public QObject {
  Q_OBJECT

 public:
  explicit DocumentText(QTextDocument* document);

  // What QTextDocument::toPlainText() gives, but for non-breaking spaces,
  // which stay as they are: each character at the document's own position.
  const QString& Text() const { return text_; }

  // Where `wanted` next stands from `from` on (or, backward, ends before
  // `from`), or -1.
  qsizetype Find(const QString& wanted, qsizetype from, bool backward, Qt::CaseSensitivity sensitivity) const;
  // Where the first line that starts with `start` begins, or -1.
  qsizetype LineStartingWith(const QString& start) const;

  // Appends `text` to the end of the document, and to the copy without
  // reading it back from the document: a listing comes in this way.
  void Append(const QString& text);

 private:
  void Follow(int position, int removed, int added);

  QTextDocument* document_;
  QString text_;
  const QString* appending_ = nullptr;  // the text Append is inserting
};
