/*
 * Fills a list with one row per use, then hands the picked address back to the caller. The
 * constructor reads the source view while it builds the rows and keeps no reference to it; later
 * only the address stored in each row is needed. Activating a row records that address and
 * accepts, while Close rejects and leaves the choice empty.
 */
#include "app/cross_references_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/views/source_view.h"
#include "source/named_labels.h"

namespace {

constexpr int kAddressRole = Qt::UserRole;

}  // namespace

CrossReferencesBox::CrossReferencesBox(QWidget* parent, const QString& what, const std::vector<p18dis::Use>& uses,
                                       const SourceView& source)
    : QDialog(parent), list_(new QListWidget(this)) {
  setObjectName(QStringLiteral("CrossReferencesBox"));
  setWindowTitle(tr("Cross-references to %1").arg(what));
  list_->setObjectName(QStringLiteral("CrossReferenceList"));
  list_->setFont(source.view()->font());
  // The routine each use stands in, by the label the source gives it.
  const auto routineOf = [&](const p18dis::Use& use) {
    // A use with no routine, or a source without a program, leaves this column blank.
    if (!use.routine || !source.made().program) return QString();
    char label[p18dis::kLongestText];
    const char* end = p18dis::WriteCodeLabel(label, *source.made().program, *use.routine);
    return tr("in %1").arg(QString::fromUtf8(label, static_cast<qsizetype>(end - label)));
  };
  for (const p18dis::Use& use : uses) {
    const QTextBlock line = source.LineOfAddress(use.at);
    const QString kind =
        QString::fromLatin1(p18dis::UseText(use.kind).data(), static_cast<qsizetype>(p18dis::UseText(use.kind).size()));
    // Padding widens short fields but never cuts long ones, and a tab becomes one space so that it
    // cannot jump to a tab stop and upset the columns.
    auto* row =
        new QListWidgetItem(QStringLiteral("%1h  %2  %3  %4")
                                .arg(AddressDigits(use.at.Value()), kind.leftJustified(18),
                                     routineOf(use).leftJustified(20), line.text().replace(QLatin1Char('\t'), u' ')),
                            list_);
    row->setData(kAddressRole, use.at.Value());
  }
  auto* count = new QLabel(
      uses.empty()
          ? tr("Nothing in the program uses %1.").arg(what)
          : tr("%n place(s) use %1; Enter goes to the one chosen.", "", static_cast<int>(uses.size())).arg(what),
      this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(count);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* row) {
    // Set before accept(), so the choice is there as soon as the accepted signal goes out.
    chosen_ = p18dis::ByteAddress(row->data(kAddressRole).toUInt());
    accept();
  });
  // A current row from the start gives Enter something to activate.
  if (list_->count() > 0) list_->setCurrentRow(0);
  resize(fontMetrics().averageCharWidth() * 90, fontMetrics().height() * 20);
}
