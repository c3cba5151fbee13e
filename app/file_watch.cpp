#include "app/file_watch.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <utility>

FileWatch::FileWatch(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    if (path == watched_) Notice();
  });
  // A file deleted and made again is a new file to watch: its folder tells.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
    if (!watched_.isEmpty() && path == QFileInfo(watched_).absolutePath()) Notice();
  });
}

std::optional<FileWatch::Stamp> FileWatch::StampOf(const QString& path) {
  struct stat status {};
  if (::stat(QFile::encodeName(path).constData(), &status) != 0) return std::nullopt;
  return Stamp{static_cast<long long>(status.st_dev), static_cast<long long>(status.st_ino),
               static_cast<long long>(status.st_size), static_cast<long long>(status.st_mtim.tv_sec),
               static_cast<long long>(status.st_mtim.tv_nsec)};
}

std::optional<QByteArray> FileWatch::HashOf(const QString& path) {
  QFile file(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) return std::nullopt;
  return hash.result();
}

void FileWatch::Watch(const QString& fileName) {
  if (!watched_.isEmpty()) {
    watcher_->removePath(watched_);
    watcher_->removePath(QFileInfo(watched_).absolutePath());
  }
  watched_ = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
  stamp_.reset();
  if (watched_.isEmpty()) return;
  stamp_ = StampOf(watched_);
  hash_ = HashOf(watched_);
  watcher_->addPath(watched_);
  watcher_->addPath(QFileInfo(watched_).absolutePath());
}

void FileWatch::Notice() {
  const std::optional<Stamp> now = StampOf(watched_);
  if (!now) {
    if (std::exchange(stamp_, std::nullopt)) emit deleted();
    return;
  }
  // A file replaced or made again is a new file, no longer watched.
  if (!watcher_->files().contains(watched_)) watcher_->addPath(watched_);
  // Other files of the folder, and the file's owner, mode and links, are
  // none of the window's business; nor is a new stamp on the same content.
  if (std::exchange(stamp_, now) == now) return;
  const std::optional<QByteArray> hash = HashOf(watched_);
  const bool sameContent = hash && hash == hash_;
  hash_ = hash;
  if (!sameContent) emit changed();
}
