// The dialog that asks which part an exported source is for: the parts
// gputils describes, completed as typed, a name checked before it is taken:
// one gputils has no data for only once the user has seen what that means.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;

class PartDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers every known part, `preselected` chosen.
  PartDialog(const QString& preselected, QWidget* parent);

  // The part as typed or chosen, once accepted.
  QString Part() const;
  QComboBox* partBox() const { return partBox_; }
  QLabel* problem() const { return problem_; }

  void accept() override;

 private:
  QComboBox* partBox_;
  QLabel* problem_;  // why the name typed is no part, shown until it is mended
  QString warned_;   // the name whose warning the user has seen
};

// The part the export of `hexFile` offers first: the one its name names,
// else the one chosen last time, else the default.
QString PreselectedPart(const QString& hexFile);
// Keeps `part` as the one chosen last time.
void RememberPart(const QString& part);
