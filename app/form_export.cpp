#include "app/form_export.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "app/error_display.h"
#include "app/save_listing.h"
#include "hex/file_byte_source.h"
#include "listing/line_sink.h"
#include "hex/listing_error.h"
#include "forms/output_forms.h"

void ExportForm(const p18dis::OutputForm& form, const QString& hexFile, const QString& outFile,
                const std::optional<p18dis::Part>& part) {
  // Each line ended by CR LF, as a saved listing is.
  p18dis::TextSink lines("\r\n");
  try {
    p18dis::FileByteSource file(QFile::encodeName(hexFile).toStdString());
    // A faulty record ends the export: what it would write could mislead.
    const p18dis::FaultReport stop = [](const p18dis::RecordFault& fault) {
      throw p18dis::ListingError(fault.message, fault.line);
    };
    form.write(file, {QFileInfo(hexFile).fileName().toStdString(), part}, lines, stop);
    file.Close();
  } catch (const p18dis::ListingError& failure) {
    throw FailureIn(hexFile, failure);
  }
  SaveFile(outFile, QByteArray::fromStdString(lines.Take()));
}
