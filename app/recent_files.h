// The files listed last, newest first, kept in the settings across runs.
#pragma once

#include <QString>
#include <QStringList>

class RecentFiles {
 public:
  static constexpr int kMost = 8;

  QStringList Files() const;
  // Puts `fileName` first.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);

 private:
  void Keep(const QStringList& files);
};
