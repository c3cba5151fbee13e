// Exporting a HEX file from the window in one of the output forms.
#pragma once

#include <QString>
#include <optional>

#include "parts/part.h"

namespace p18dis {
struct OutputForm;
}

// Reads `hexFile` from disk and replaces `outFile` with its `form` for
// `part`, lines ended by CR LF; raises CommandFailure naming the file (and
// the line of a bad record) and leaves an existing `outFile` as it was.
void ExportForm(const p18dis::OutputForm& form, const QString& hexFile, const QString& outFile,
                const std::optional<p18dis::Part>& part);
