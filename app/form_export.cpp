/*
 * Builds the whole text of an export in memory before the output path is touched, so a file that
 * cannot be read or holds a faulty record raises out of FormText and never reaches SaveFile. Bad
 * input surfaces as InputError and leaves as the failure that FailureIn makes with the HEX file's
 * name.
 */
#include "app/form_export.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "app/error_display.h"
#include "app/notes_book.h"
#include "app/save_listing.h"
#include "base/input_error.h"
#include "base/line_sink.h"
#include "hex/file_byte_source.h"

std::string FormText(const p18dis::OutputForm& form, const QString& hexFile, const p18dis::FormRequest& request,
                     std::string_view terminator) {
  p18dis::TextSink lines(terminator);
  try {
    p18dis::FileByteSource file(QFile::encodeName(hexFile).toStdString());
    // A faulty record ends the form: what it would write could mislead.
    const p18dis::FaultReport stop = [](const p18dis::RecordFault& fault) {
      // Warnings pass silently; a fault unwinds out of write to the catch below.
      if (!fault.warning) throw p18dis::InputError(fault.message, fault.line);
    };
    form.write(file, request, lines, stop);
    file.Close();
  } catch (const p18dis::InputError& failure) {
    throw FailureIn(hexFile, failure);
  }
  return lines.Take();
}

void ExportForm(const p18dis::OutputForm& form, const QString& hexFile, const QString& outFile,
                const std::optional<p18dis::Part>& part, const NotesBook& notes) {
  p18dis::FormRequest request{QFileInfo(hexFile).fileName().toStdString(), part, {}};
  if (form.ReadsNotes() && notes.Present()) {
    // The request borrows the notes by address, so `notes` has to outlive the write.
    request.notes = &notes.read();
    request.notesName = QFileInfo(notes.path()).fileName().toStdString();
  }
  // Each line ended by CR LF, as a saved listing is.
  const std::string text = FormText(form, hexFile, request, "\r\n");
  SaveFile(outFile, QByteArray::fromStdString(text));
}
