// The routines of the program the source shows, beside the view: each by
// its name (the reader's, the runtime's, or its label), its address, its
// size and how many instructions call or jump to it, filtered by name as
// the user types; a double-click or Enter goes to the routine, Enter in the
// filter to the first one it leaves.
#pragma once

#include <QDockWidget>

#include "base/address.h"
#include "model/program.h"

class QLineEdit;
class QTreeWidget;

class RoutinesDock : public QDockWidget {
  Q_OBJECT

 public:
  explicit RoutinesDock(QWidget* parent);

  // Lists the routines of `program`; none when null.
  void Show(const p18dis::Program* program);
  QLineEdit* filter() const { return filter_; }
  QTreeWidget* list() const { return list_; }

 signals:
  void goTo(p18dis::ByteAddress address);

 private:
  void Filter(const QString& text);

  QLineEdit* filter_;
  QTreeWidget* list_;
};
