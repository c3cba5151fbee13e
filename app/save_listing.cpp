#include "app/save_listing.h"

#include <QCoreApplication>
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

void SaveFile(const QString& fileName, const QByteArray& bytes) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  const auto failure = [&](const char* what, const QFileDevice& file) {
    return CommandFailure(QCoreApplication::translate("SaveListing", "Cannot %1 file \"%2\". %3")
                              .arg(QLatin1String(what), path, file.errorString()));
  };
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) throw failure("create", file);
  // A full disk first shows as a short write, reported as no error at all;
  // writing the rest makes the system say what stopped it. An uncommitted
  // QSaveFile leaves the file it replaces as it was.
  for (qint64 written = 0; written < bytes.size();) {
    const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
    if (count <= 0) throw failure("write", file);
    written += count;
  }
  if (!file.commit()) throw failure("write", file);
}

void SaveListing(const QString& fileName, const QString& text) { SaveFile(fileName, ListingFileBytes(text)); }
