#include "app/same_file.h"

#include <sys/stat.h>

#include <QFile>

bool IsSameFile(const QString& first, const QString& second) {
  struct stat one {};
  struct stat other {};
  return ::stat(QFile::encodeName(first).constData(), &one) == 0 &&
         ::stat(QFile::encodeName(second).constData(), &other) == 0 && one.st_dev == other.st_dev &&
         one.st_ino == other.st_ino;
}
