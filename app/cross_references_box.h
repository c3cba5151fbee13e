// The list of the places that use an address, each with its line of the
// source; Enter or a double-click goes to the place.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "analysis/cross_references.h"

class QListWidget;
class SourceView;

class CrossReferencesBox : public QDialog {
  Q_OBJECT

 public:
  // The uses of what `what` names, in the source `source` shows.
  CrossReferencesBox(QWidget* parent, const QString& what, const std::vector<p18dis::Use>& uses,
                     const SourceView& source);

  QListWidget* list() const { return list_; }
  // The place chosen, once the box is accepted.
  std::optional<p18dis::ByteAddress> chosen() const { return chosen_; }

 private:
  QListWidget* list_;
  std::optional<p18dis::ByteAddress> chosen_;
};
