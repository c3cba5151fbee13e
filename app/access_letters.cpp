#include "app/access_letters.h"

#include <QAction>
#include <QSet>

namespace {

// Where the '&' goes in `caption`, or -1 when every character is taken.
qsizetype ChooseLetter(const QString& caption, const QSet<QChar>& taken) {
  const auto free = [&](qsizetype i) { return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toUpper()); };
  // Prefer the start of a word, then any letter or digit.
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if ((i == 0 || caption[i - 1].isSpace()) && free(i)) return i;
  }
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (free(i)) return i;
  }
  return -1;
}

}  // namespace

void AssignAccessLetters(const QList<QAction*>& items) {
  QSet<QChar> taken;
  for (QAction* item : items) {
    if (item->isSeparator()) continue;
    QString caption = item->text().remove(QLatin1Char('&'));
    const qsizetype letter = ChooseLetter(caption, taken);
    if (letter >= 0) {
      taken.insert(caption[letter].toUpper());
      caption.insert(letter, QLatin1Char('&'));
    }
    item->setText(caption);
  }
}
