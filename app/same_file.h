// Whether two names name one file, through links and other paths too.
#pragma once

#include <QString>

// True when both files exist and are the same file: the same device and inode.
bool IsSameFile(const QString& first, const QString& second);
