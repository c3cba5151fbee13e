// Exporting the assembler source of a HEX file from the window.
#pragma once

#include <QString>

// Reads `hexFile` from disk and replaces `asmFile` with its source, lines
// ended by CR LF; raises CommandFailure naming the file (and the line of a
// bad record) and leaves an existing `asmFile` as it was.
void ExportSource(const QString& hexFile, const QString& asmFile);
