// The dialog that asks which part an exported source is for: the parts
// gputils describes and those the device packs bring, completed as typed,
// a name checked before it is taken: one without device data only once the
// user has seen what that means.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

#include "parts/part_lookup.h"

class QComboBox;
class QLabel;

class PartDialog : public QDialog {
  Q_OBJECT

 public:
  // Offers every known part, gputils' and those of `packs`, `preselected` chosen.
  PartDialog(const QString& preselected, p18dis::PackLibrary* packs, QWidget* parent);

  // The part as typed or chosen, once accepted.
  QString Part() const;
  QComboBox* partBox() const { return partBox_; }
  QLabel* problem() const { return problem_; }

  void accept() override;

 private:
  QComboBox* partBox_;
  QLabel* problem_;  // why the name typed is no part, shown until it is mended
  QString warned_;   // the name whose warning the user has seen
  p18dis::PackLibrary* packs_;
};

// The part chosen last in the window, for any file, if one was.
std::optional<p18dis::Part> PartChosenBefore(p18dis::PackLibrary* packs);
// Keeps `part` as the one chosen last.
void RememberPart(const QString& part);

// The folder of device packs that View, Packs Folder... chose, or empty.
QString PacksFolder();
void RememberPacksFolder(const QString& folder);

// The part the window takes for `hexFile`: the one `asked` names, if it
// names one; else, in the one order of choosing a part, the one the file's
// name names, the one chosen before, or the default.
p18dis::PartChoice PartFor(const QString& hexFile, p18dis::PackLibrary* packs, const QString& asked = {});
