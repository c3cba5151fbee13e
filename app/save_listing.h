// Saving the listing view's text as a plain text file.
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a saved listing: every line of `text` followed by CR LF, the
// last one too, in UTF-8; an empty text gives no bytes.
QByteArray ListingFileBytes(const QString& text);

// Replaces `fileName` with the listing, or raises CommandFailure and leaves
// any existing file as it was.
void SaveListing(const QString& fileName, const QString& text);
