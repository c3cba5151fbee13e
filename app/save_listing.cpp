#include "app/save_listing.h"

#include <QFileInfo>
#include <QSaveFile>

#include "app/error_display.h"

QByteArray ListingFileBytes(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // A line break at the very end closes the last line rather than opening another.
  if (lines.constLast().isEmpty()) lines.removeLast();
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

void SaveListing(const QString& fileName, const QString& text) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    throw CommandFailure(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
  }
  file.write(ListingFileBytes(text));
  if (!file.commit()) {
    throw CommandFailure(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
  }
}
