#include "app/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QSettings>

namespace {

// "*.HEX" becomes "*.[hH][eE][xX]": the file system is case-sensitive, the
// filters are not meant to be.
QString CaseInsensitivePattern(const QString& pattern) {
  if (pattern == QLatin1String("*.*")) return QStringLiteral("*");
  QString glob;
  for (const QChar c : pattern) {
    if (c.isLetter()) glob += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
    else glob += c;
  }
  return glob;
}

}  // namespace

QStringList NameFilters(const QString& filterText) {
  const QStringList parts = filterText.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      patterns += CaseInsensitivePattern(pattern.trimmed());
    }
    // The dialog takes its patterns from the last parentheses and, with the
    // details hidden, shows only what stands before them: the description.
    filters += parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

FileDialog::FileDialog(QWidget* parent, AcceptMode mode, const QString& folderKey)
    : QFileDialog(parent), folderKey_(folderKey) {
  setAcceptMode(mode);
  setFileMode(AnyFile);
  setOption(DontUseNativeDialog);
  setOption(DontConfirmOverwrite);
  setOption(HideNameFilterDetails);
  const QString folder = QSettings().value(folderKey_).toString();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) setDirectory(folder);
}

std::optional<QString> FileDialog::Choose(const QString& filterText) {
  const QStringList filters = NameFilters(filterText);
  setNameFilters(filters);
  // With the details hidden the dialog reports a filter by its description
  // only; the full filter that carries the patterns is found again by it.
  for (const QString& filter : filters) {
    if (filter.startsWith(lastFilter_ + QStringLiteral(" ("))) selectNameFilter(filter);
  }
  if (!lastFile_.isEmpty()) selectFile(lastFile_);
  const int result = exec();
  // The name field's completer shows its popup as its own window, which
  // closing the dialog leaves standing: over the main window it would take
  // the next click and every key that is not the window's own.
  for (QCompleter* completer : findChildren<QCompleter*>()) completer->popup()->hide();
  if (result != Accepted || selectedFiles().isEmpty()) return std::nullopt;
  lastFile_ = selectedFiles().constFirst();
  lastFilter_ = selectedNameFilter();
  QSettings().setValue(folderKey_, QFileInfo(lastFile_).absolutePath());
  return lastFile_;
}
