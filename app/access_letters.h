// Gives every item of a menu an access letter of its own, as the desktop
// does for menus whose captions carry none.
#pragma once

#include <QList>

class QAction;

// Marks one letter of each caption with '&', distinct within `items`:
// the first letter not yet taken, else any character not yet taken.
void AssignAccessLetters(const QList<QAction*>& items);
