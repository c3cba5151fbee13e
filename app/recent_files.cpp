#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kKey = QStringLiteral("recentFiles");

}  // namespace

QStringList RecentFiles::Files() const { return QSettings().value(kKey).toStringList(); }

void RecentFiles::Add(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList files = Files();
  files.removeAll(path);
  files.prepend(path);
  Keep(files.mid(0, kMost));
}

void RecentFiles::Remove(const QString& fileName) {
  QStringList files = Files();
  files.removeAll(fileName);
  Keep(files);
}

void RecentFiles::Keep(const QStringList& files) { QSettings().setValue(kKey, files); }
