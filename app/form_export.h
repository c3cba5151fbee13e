// Exporting a HEX file from the window in one of the output forms.
#pragma once

#include <QString>

namespace p18dis {
struct OutputForm;
}

// Reads `hexFile` from disk and replaces `outFile` with its `form`, lines
// ended by CR LF; raises CommandFailure naming the file (and the line of a
// bad record) and leaves an existing `outFile` as it was.
void ExportForm(const p18dis::OutputForm& form, const QString& hexFile, const QString& outFile);
