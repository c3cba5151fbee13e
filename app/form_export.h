// Exporting a HEX file from the window in one of the output forms, and the
// text of a form for a view.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "forms/output_forms.h"
#include "parts/part.h"

class NotesBook;

// Reads `hexFile` from disk and writes its `form` as `request` asks, each
// line ended by `terminator`; raises CommandFailure naming the file (and
// the line of a bad record).
std::string FormText(const p18dis::OutputForm& form, const QString& hexFile, const p18dis::FormRequest& request,
                     std::string_view terminator);

// Replaces `outFile` with the `form` of `hexFile` for `part`, lines ended by
// CR LF, with the reader's `notes` of it where the form takes notes; raises
// CommandFailure naming the file (and the line of a bad record) and leaves
// an existing `outFile` as it was.
void ExportForm(const p18dis::OutputForm& form, const QString& hexFile, const QString& outFile,
                const std::optional<p18dis::Part>& part, const NotesBook& notes);
