#include "app/source_view.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>

#include "app/document_text.h"
#include "app/form_export.h"
#include "app/label_navigator.h"
#include "app/source_colours.h"

SourceView::SourceView(QWidget* parent)
    : QObject(parent), view_(new QPlainTextEdit(parent)), text_(new DocumentText(view_->document())) {
  view_->setObjectName(QStringLiteral("SourceView1"));
  new SourceColours(view_->document());
  navigator_ = new LabelNavigator(
      view_, text_,
      {{QStringLiteral("C_"), QStringLiteral("T_")},
       tr("Label or byte address, such as C_3B06 or 3B06:"),
       tr("source"),
       tr("byte address"),
       [](qulonglong address) { return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper() + u'h'; },
       [this](const LabelNavigator&, qulonglong address) { return LineOfAddress(address); }});
}

void SourceView::Make(const QString& hexFile, const std::optional<p18dis::Part>& part) {
  std::vector<p18dis::AddressLine> lines;
  const std::string source =
      FormText(SourceForm(), hexFile, {QFileInfo(hexFile).fileName().toStdString(), part, &lines}, "\n");
  lines_ = std::move(lines);
  // The view holds no line break after the last line.
  view_->setPlainText(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()) - 1));
  madeFrom_ = hexFile;
  SetSaved();
}

bool SourceView::Edited() const { return view_->document()->isModified(); }

void SourceView::SetSaved() { view_->document()->setModified(false); }

QTextBlock SourceView::LineOfAddress(qulonglong byteAddress) const {
  const p18dis::ByteAddress address(static_cast<std::uint32_t>(byteAddress));
  const auto after = std::ranges::upper_bound(lines_, address, {}, &p18dis::AddressLine::start);
  if (after == lines_.begin() || address >= std::prev(after)->end) return {};
  return view_->document()->findBlockByNumber(static_cast<int>(std::prev(after)->line));
}

std::optional<qulonglong> SourceView::AddressOfLine(int line) const {
  const auto after =
      std::ranges::upper_bound(lines_, static_cast<std::size_t>(std::max(line, 0)), {}, &p18dis::AddressLine::line);
  if (after == lines_.begin()) return std::nullopt;
  return std::prev(after)->start.Value();
}
