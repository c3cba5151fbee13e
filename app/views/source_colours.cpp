#include "app/views/source_colours.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringView>
#include <string_view>

#include "base/gpasm_words.h"

namespace {

// What gpasm takes as a directive where a mnemonic would stand.
const QSet<QString>& Directives() {
  static const QSet<QString> directives = [] {
    QSet<QString> words;
    for (const std::string_view directive : p18dis::kGpasmDirectives) {
      words << QString::fromLatin1(directive.data(), static_cast<qsizetype>(directive.size()));
    }
    return words;
  }();
  return directives;
}

// A quoted string of a line, from its opening quote to its closing one.
struct Quoted {
  qsizetype start;
  qsizetype length;
};

// The quoted strings of `line` before its comment, and where the comment
// starts (or the line's length).
qsizetype ReadQuotes(const QString& line, QList<Quoted>& strings) {
  qsizetype opened = -1;
  for (qsizetype at = 0; at < line.size(); ++at) {
    if (line[at] == QLatin1Char('"')) {
      if (opened < 0) {
        opened = at;
      } else {
        strings.push_back({opened, at + 1 - opened});
        opened = -1;
      }
    } else if (line[at] == QLatin1Char(';') && opened < 0) {
      return at;
    }
  }
  if (opened >= 0) strings.push_back({opened, line.size() - opened});
  return line.size();
}

}  // namespace

QColor SourceColours::ColourOf(Kind kind) {
  switch (kind) {
    case Kind::Label: return {0xFF, 0xFF, 0x55};
    case Kind::Mnemonic: return {0x55, 0xFF, 0xFF};
    case Kind::Directive: return {0xFF, 0x79, 0xFF};
    case Kind::Number: return {0xFF, 0xB8, 0x6C};
    case Kind::String: return {0xFF, 0xD7, 0xE8};
    case Kind::Comment: return {0x9A, 0xB8, 0x9A};
  }
  return {};
}

SourceColours::SourceColours(QTextDocument* document) : QSyntaxHighlighter(document) {}

void SourceColours::Paint(qsizetype from, qsizetype count, Kind kind) {
  setFormat(static_cast<int>(from), static_cast<int>(count), ColourOf(kind));
}

void SourceColours::SetNames(const QStringList& names) {
  QStringList escaped;
  for (const QString& name : names) escaped << QRegularExpression::escape(name);
  names_ = escaped.isEmpty() ? QRegularExpression()
                             : QRegularExpression(QStringLiteral("(?<![\\w.])(?:%1)(?![\\w])").arg(escaped.join(u'|')));
  rehighlight();
}

void SourceColours::highlightBlock(const QString& line) {
  // p18dis's own labels, and the word a line starts with: a label gpasm defines.
  static const QRegularExpression label(QStringLiteral("\\b[CT]_[0-9A-F]{4,8}\\b|^\\w+"));
  // A number is a token of its own: the digits of a name such as 18F46K42 are none.
  static const QRegularExpression number(QStringLiteral("(?<![\\w'])(?:[HDBAhdba]'[^']*'|\\d+)(?![\\w'])"));
  QList<Quoted> strings;
  const qsizetype comment = ReadQuotes(line, strings);
  Paint(comment, line.size() - comment, Kind::Comment);
  // What a string or a comment holds is text, never a number or a label.
  QString code = line.left(comment);
  for (const Quoted& string : strings) {
    Paint(string.start, string.length, Kind::String);
    code.replace(string.start, string.length, QString(string.length, QLatin1Char(' ')));
  }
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
  for (const QRegularExpression* labels : {&label, static_cast<const QRegularExpression*>(&names_)}) {
    if (!labels->isValid() || labels->pattern().isEmpty()) continue;
    for (auto matches = labels->globalMatch(code); matches.hasNext();) {
      const auto match = matches.next();
      Paint(match.capturedStart(), match.capturedLength(), Kind::Label);
    }
  }
}
