#include "app/views/source_colours.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringView>

namespace {

// What gpasm takes as a directive where a mnemonic would stand.
const QSet<QString>& Directives() {
  static const QSet<QString> directives = {QStringLiteral("ORG"),    QStringLiteral("DB"),        QStringLiteral("DW"),
                                           QStringLiteral("EQU"),    QStringLiteral("LIST"),      QStringLiteral("END"),
                                           QStringLiteral("CONFIG"), QStringLiteral("ERRORLEVEL")};
  return directives;
}

// Where the comment of `line` starts, outside a quoted string, or its length.
qsizetype CommentStart(const QString& line) {
  bool quoted = false;
  for (qsizetype at = 0; at < line.size(); ++at) {
    if (line[at] == QLatin1Char('"')) quoted = !quoted;
    else if (line[at] == QLatin1Char(';') && !quoted) return at;
  }
  return line.size();
}

}  // namespace

QColor SourceColours::ColourOf(Kind kind) {
  switch (kind) {
    case Kind::Label: return {0xFF, 0xFF, 0x55};
    case Kind::Mnemonic: return {0x55, 0xFF, 0xFF};
    case Kind::Directive: return {0xFF, 0x79, 0xFF};
    case Kind::Number: return {0xFF, 0xB8, 0x6C};
    case Kind::Comment: return {0x9A, 0xB8, 0x9A};
  }
  return {};
}

SourceColours::SourceColours(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SourceColours::Paint(qsizetype from, qsizetype count, Kind kind) {
  setFormat(static_cast<int>(from), static_cast<int>(count), ColourOf(kind));
}

void SourceColours::highlightBlock(const QString& line) {
  static const QRegularExpression label(QStringLiteral("\\b[CT]_[0-9A-F]{4,8}\\b"));
  static const QRegularExpression number(QStringLiteral("\\b(?:[HDBAhdba]'[^']*'|\\d+)"));
  const qsizetype comment = CommentStart(line);
  Paint(comment, line.size() - comment, Kind::Comment);
  const QString code = line.left(comment);
  // The field after the first tab holds the mnemonic or the directive.
  const qsizetype opStart = code.indexOf(QLatin1Char('\t'));
  if (opStart >= 0) {
    qsizetype opEnd = code.indexOf(QLatin1Char('\t'), opStart + 1);
    if (opEnd < 0) opEnd = code.size();
    const QString op = code.mid(opStart + 1, opEnd - opStart - 1);
    Paint(opStart + 1, op.size(), Directives().contains(op.toUpper()) ? Kind::Directive : Kind::Mnemonic);
  }
  for (auto matches = number.globalMatch(code); matches.hasNext();) {
    const auto match = matches.next();
    Paint(match.capturedStart(), match.capturedLength(), Kind::Number);
  }
  for (auto matches = label.globalMatch(code); matches.hasNext();) {
    const auto match = matches.next();
    Paint(match.capturedStart(), match.capturedLength(), Kind::Label);
  }
}
