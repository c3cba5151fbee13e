#include "app/recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString kKey = QStringLiteral("recentFiles");

}  // namespace

RecentFiles::RecentFiles() : files_(QSettings().value(kKey).toStringList().mid(0, kMost)) {}

void RecentFiles::Add(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList files = files_;
  files.removeAll(path);
  files.prepend(path);
  Keep(files.mid(0, kMost));
}

void RecentFiles::Remove(const QString& fileName) {
  QStringList files = files_;
  files.removeAll(fileName);
  Keep(files);
}

void RecentFiles::Keep(const QStringList& files) {
  files_ = files;
  QSettings().setValue(kKey, files);
}
