#include "app/file_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int kLongestFolderReadMs = 2000;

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

// The dialog selects the last file in its list, and whenever the list
// changes while the folder is being read it writes the selected name into
// the name field again: on a busy machine after the user has typed another
// name, which it would silently replace. So the folder is read before the
// dialog shows; a folder read once is kept.
void FileDialog::ReadFolderOf(const QString& file) {
  auto* model = findChild<QFileSystemModel*>();
  const QString folder = QFileInfo(file).absolutePath();
  if (!model || !model->canFetchMore(model->index(folder))) {
    setDirectory(folder);
    return;
  }
  QEventLoop reading;
  connect(model, &QFileSystemModel::directoryLoaded, &reading, [&](const QString& path) {
    if (QFileInfo(path) == QFileInfo(folder)) reading.quit();
  });
  // A folder that takes longer, on a slow disk, is not waited for.
  QTimer::singleShot(kLongestFolderReadMs, &reading, &QEventLoop::quit);
  setDirectory(folder);
  reading.exec();
}

std::optional<QString> FileDialog::Choose(const QString& filterText, const QString& suggestedName) {
  const QStringList filters = NameFilters(filterText);
  setNameFilters(filters);
  // With the details hidden the dialog reports a filter by its description
  // only; the full filter that carries the patterns is found again by it.
  for (const QString& filter : filters) {
    if (filter.startsWith(lastFilter_ + QStringLiteral(" ("))) selectNameFilter(filter);
  }
  // The file chosen last, else the name suggested, in the folder last used.
  const QString offered = !lastFile_.isEmpty() || suggestedName.isEmpty()
                              ? lastFile_
                              : QDir(directory().absolutePath()).filePath(suggestedName);
  if (!offered.isEmpty()) {
    ReadFolderOf(offered);
    selectFile(offered);
  }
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
