/*
 * Shows a modal Yes/No box and returns true only for Yes; closing the box counts as No.
 */
#include "app/ask.h"

#include <QMessageBox>

bool AskBeforeReplacing(QWidget* parent, const QString& title, const QString& question) {
  QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}
