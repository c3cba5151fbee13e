#include "app/views/part_dialog.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

#include "parts/part_lookup.h"

namespace {

const QString kLastPartKey = QStringLiteral("exportPart");
const QString kPacksFolderKey = QStringLiteral("packsFolder");

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Why `name` cannot be taken, or what to know before it is: a name that
// gputils has no data for is taken once the user has seen the warning.
struct Check {
  QString problem;  // empty when the name is taken as it is
  bool takenAfterWarning = false;
};

Check CheckOf(const QString& name, p18dis::PackLibrary* packs) {
  if (!p18dis::IsProcessorName(name.toStdString())) {
    return {PartDialog::tr("A part's name has letters and digits only, such as 18F452.")};
  }
  const p18dis::PartLookup found = p18dis::LookUpPart(name.toStdString(), packs);
  switch (found.verdict) {
    case p18dis::PartLookup::Verdict::Known: return {};
    case p18dis::PartLookup::Verdict::WithoutData: {
      // The warning may end in a question already.
      QString warning = QString::fromStdString(p18dis::NoDeviceDataWarning(found));
      if (!warning.endsWith(QLatin1Char('?'))) warning += QLatin1Char('.');
      return {PartDialog::tr("Warning: %1 OK again takes %2 as it is.").arg(warning, name), true};
    }
    case p18dis::PartLookup::Verdict::NotPic18: return {PartDialog::tr("%1 is no PIC18 part.").arg(name)};
    case p18dis::PartLookup::Verdict::Unknown: break;
  }
  if (found.nearest.empty()) return {PartDialog::tr("gputils knows no part %1.").arg(name)};
  return {PartDialog::tr("gputils knows no part %1. Did you mean %2?")
              .arg(name, QString::fromStdString(p18dis::Listed(found.nearest)))};
}

}  // namespace

PartDialog::PartDialog(const QString& preselected, p18dis::PackLibrary* packs, QWidget* parent)
    : QDialog(parent), partBox_(new QComboBox(this)), problem_(new QLabel(this)), packs_(packs) {
  setObjectName(QStringLiteral("PartDialog1"));
  setWindowTitle(tr("Export Source"));
  partBox_->setObjectName(QStringLiteral("PartBox"));
  partBox_->setEditable(true);
  partBox_->setInsertPolicy(QComboBox::NoInsert);
  for (const std::string_view part : p18dis::KnownParts(packs)) partBox_->addItem(FromView(part));
  partBox_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  partBox_->completer()->setCompletionMode(QCompleter::PopupCompletion);
  partBox_->setCurrentText(preselected);
  partBox_->lineEdit()->selectAll();
  problem_->setWordWrap(true);
  problem_->hide();

  auto* form = new QFormLayout;
  auto* label = new QLabel(tr("&Part:"), this);
  label->setBuddy(partBox_);
  form->addRow(label, partBox_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &PartDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PartDialog::reject);
  connect(partBox_, &QComboBox::currentTextChanged, this, [this] {
    problem_->hide();
    warned_.clear();
  });
  // Enter on a name the completion offers takes it, as Enter in the field
  // does; queued, for the field to hold the name first.
  connect(
      partBox_->completer(), qOverload<const QString&>(&QCompleter::activated), this, [this] { accept(); },
      Qt::QueuedConnection);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Which part is the firmware for? Its registers, bits and configuration are "
                                  "named from gputils' data for that part, or from a device pack's."),
                               this));
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
  for (QLabel* text : findChildren<QLabel*>()) text->setWordWrap(true);
  // Wide enough for a warning to wrap into a few lines, not a column of words.
  setMinimumWidth(fontMetrics().averageCharWidth() * 60);
  partBox_->setFocus(Qt::OtherFocusReason);
}

QString PartDialog::Part() const { return partBox_->currentText().trimmed(); }

void PartDialog::accept() {
  const Check check = CheckOf(Part(), packs_);
  if (check.problem.isEmpty() || (check.takenAfterWarning && warned_ == Part())) {
    QDialog::accept();
    return;
  }
  if (check.takenAfterWarning) warned_ = Part();
  problem_->setText(check.problem);
  problem_->show();
  // The box grows to show the whole of what it says.
  layout()->activate();
  resize(width(), std::max(height(), heightForWidth(width())));
  partBox_->setFocus(Qt::OtherFocusReason);
  partBox_->lineEdit()->selectAll();
}

std::optional<p18dis::Part> PartChosenBefore(p18dis::PackLibrary* packs) {
  const QString chosen = QSettings().value(kLastPartKey).toString();
  if (chosen.isEmpty()) return std::nullopt;
  return p18dis::LookUpPart(chosen.toStdString(), packs).part;
}

void RememberPart(const QString& part) { QSettings().setValue(kLastPartKey, part); }

QString PacksFolder() { return QSettings().value(kPacksFolderKey).toString(); }

void RememberPacksFolder(const QString& folder) { QSettings().setValue(kPacksFolderKey, folder); }

p18dis::PartChoice PartFor(const QString& hexFile, p18dis::PackLibrary* packs, const QString& asked) {
  const std::string fileName = QFileInfo(hexFile).fileName().toStdString();
  std::optional<p18dis::Part> part;
  if (!asked.isEmpty()) part = p18dis::LookUpPart(asked.toStdString(), packs).part;
  return p18dis::ChoosePart({part, fileName, PartChosenBefore(packs)}, packs);
}
