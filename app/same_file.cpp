#include "app/same_file.h"

#include <QFile>

#include "hex/file_identity.h"

bool IsSameFile(const QString& first, const QString& second) {
  return p18dis::IsSameFile(QFile::encodeName(first).toStdString(), QFile::encodeName(second).toStdString());
}
