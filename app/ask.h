// The question asked before the window replaces something of the user's: a
// file on disk, or edits in a view.
#pragma once

#include <QString>

class QWidget;

// Asks `question` over `parent`, with Yes and No; No is the default and
// Escape's answer. True for Yes.
bool AskBeforeReplacing(QWidget* parent, const QString& title, const QString& question);
