#include "app/file_watch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

FileWatch::FileWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    if (path == watched_) Notice(true);
  });
  // A file deleted and made again is a new file to watch: its folder tells.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
    if (!watched_.isEmpty() && path == QFileInfo(watched_).absolutePath()) Notice(false);
  });
}

void FileWatch::Watch(const QString& fileName) {
  if (!watched_.isEmpty()) {
    watcher_->removePath(watched_);
    watcher_->removePath(QFileInfo(watched_).absolutePath());
  }
  watched_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
  if (watched_.isEmpty()) return;
  watcher_->addPath(watched_);
  watcher_->addPath(QFileInfo(watched_).absolutePath());
}

void FileWatch::Notice(bool fileItself) {
  if (!QFileInfo::exists(watched_)) {
    emit deleted();
    return;
  }
  // A file replaced or made again is a new file, no longer watched.
  const bool madeAgain = !watcher_->files().contains(watched_);
  if (madeAgain) watcher_->addPath(watched_);
  // Other files of the folder are none of the window's business.
  if (fileItself || madeAgain) emit changed();
}
