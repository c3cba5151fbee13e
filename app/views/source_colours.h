// The colours of the source view, on the listing's black with its lime
// green as the base: labels, mnemonics, directives, numbers, strings and
// comments each in a colour of their own, read by gpasm's own syntax.
#pragma once

#include <QColor>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>

class SourceColours : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // What a piece of a source line is, as it is coloured.
  enum class Kind { Label, Mnemonic, Directive, Number, String, Comment };
  static QColor ColourOf(Kind kind);

  explicit SourceColours(QTextDocument* document);
  // The reader's names, coloured as the labels they stand for, wherever they stand.
  void SetNames(const QStringList& names);

 protected:
  void highlightBlock(const QString& line) override;

 private:
  void Paint(qsizetype from, qsizetype count, Kind kind);

  QRegularExpression names_;  // the reader's names as words; none when empty
};
