// The files listed last, newest first, kept in the settings across runs.
#pragma once

#include <QString>
#include <QStringList>

class RecentFiles {
 public:
  static constexpr int kMost = 8;

  RecentFiles();

  const QStringList& Files() const { return files_; }
  // Puts `fileName` first.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

 private:
  void Keep(const QStringList& files);

  // The list of this run, held here too: settings that cannot be saved
  // (a read-only home) would otherwise forget every file but the last.
  QStringList files_;
};
