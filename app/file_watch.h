// Watches the listed file for a rebuild: the file changed, deleted, or made
// again under its name (make clean, then make). Only a change of content
// counts: a chmod, a new hard link or a touch is no rebuild, and a new
// stamp is compared by the content's hash. It only tells; the window
// decides what to offer.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

class QFileSystemWatcher;

class FileWatch : public QObject {
  Q_OBJECT

 public:
  enum class Change { Changed, Deleted };

  explicit FileWatch(QObject* parent);

  // Watches `fileName` from now on, as it stands now, instead of the file
  // watched before; nothing for an empty name.
  void Watch(const QString& fileName);

  // What tells one content of a file from another without reading it: a
  // rebuild writes the file (size, time) or makes a new one (inode).
  struct Stamp {
    long long device = 0;
    long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  // The stamp of the file at `path`, or none when it cannot be seen.
  static std::optional<Stamp> StampOf(const QString& path);
  // The hash of the content of the file at `path`, or none when it cannot be read.
  static std::optional<QByteArray> HashOf(const QString& path);

 signals:
  void changed();
  void deleted();

 private:
  void Notice();

  QFileSystemWatcher* watcher_;
  QString watched_;                 // the file's absolute path; its folder is watched too
  std::optional<Stamp> stamp_;      // the file as last seen
  std::optional<QByteArray> hash_;  // its content then
};
