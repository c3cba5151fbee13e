// Saving the listing view's text, or any other text the window makes, as a plain text file.
#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a saved listing: every line of `text` followed by CR LF, the
// last one too, in UTF-8; an empty text gives no bytes.
QByteArray ListingFileBytes(const QString& text);

// Replaces `fileName` with `bytes`, or raises CommandFailure and leaves any
// existing file as it was.
void SaveFile(const QString& fileName, const QByteArray& bytes);

// Replaces `fileName` with the listing, as SaveFile does.
void SaveListing(const QString& fileName, const QString& text);
