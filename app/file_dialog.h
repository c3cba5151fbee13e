// A file dialog kept for the whole run that opens again with the file and
// the filter last chosen in it, and at the start of a run in the folder
// last used, which it keeps in the settings.
#pragma once

#include <QFileDialog>
#include <QStringList>
#include <optional>

// Qt name filters for a filter text of "description|pattern|..." pairs.
// Patterns match regardless of case, and "*.*" matches every file; the
// dialog shows each description exactly as given.
QStringList NameFilters(const QString& filterText);

class FileDialog : public QFileDialog {
  Q_OBJECT

 public:
  // `folderKey` names the setting that keeps the folder last used.
  FileDialog(QWidget* parent, AcceptMode mode, const QString& folderKey);

  // Shows the dialog with `filterText` and the file last chosen in it, or
  // before any, `suggestedName` in the folder last used; the chosen file,
  // or nothing when cancelled.
  std::optional<QString> Choose(const QString& filterText, const QString& suggestedName = {});

 private:
  // Shows the folder of `file`, read whole.
  void ReadFolderOf(const QString& file);

  QString folderKey_;
  QString lastFile_;
  QString lastFilter_;  // as the dialog shows it: the description alone
};
