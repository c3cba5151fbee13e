// Watches the listed file for a rebuild: the file changed, deleted, or made
// again under its name (make clean, then make). It only tells; the window
// decides what to offer.
#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

class FileWatch : public QObject {
  Q_OBJECT

 public:
  explicit FileWatch(QObject* parent);

  // Watches `fileName` from now on, instead of the file watched before; nothing for an empty name.
  void Watch(const QString& fileName);

 signals:
  void changed();
  void deleted();

 private:
  void Notice(bool fileItself);

  QFileSystemWatcher* watcher_;
  QString watched_;  // the file's absolute path; its folder is watched too
};
