#include "app/source_export.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "app/error_display.h"
#include "app/save_listing.h"
#include "listing/file_byte_source.h"
#include "listing/line_sink.h"
#include "listing/listing_error.h"
#include "listing/memory_image.h"
#include "listing/source_text.h"

namespace {

// Gathers the source's lines, each ended by CR LF as a saved listing is.
class ByteSink : public p18dis::LineSink {
 public:
  ByteSink() : LineSink("\r\n") {}
  QByteArray bytes;

 private:
  void Drain(std::string_view lines) override { bytes.append(lines.data(), static_cast<qsizetype>(lines.size())); }
};

}  // namespace

void ExportSource(const QString& hexFile, const QString& asmFile) {
  ByteSink source;
  try {
    p18dis::FileByteSource file(QFile::encodeName(hexFile).toStdString());
    const p18dis::MemoryImage image = p18dis::ReadMemoryImage(file);
    file.Close();
    p18dis::WriteSource(image, {QFileInfo(hexFile).fileName().toStdString()}, source);
  } catch (const p18dis::ListingError& failure) {
    throw FailureIn(hexFile, failure);
  }
  source.Flush();
  SaveFile(asmFile, source.bytes);
}
