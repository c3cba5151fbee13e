#include "app/views/source_view.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <vector>

#include "app/document_text.h"
#include "app/form_export.h"
#include "app/label_navigator.h"
#include "app/views/source_colours.h"
#include "base/labels.h"

namespace {

// The prefixes of the labels that count bytes, as the source writes them.
QStringList SourceLabelPrefixes() {
  QStringList prefixes;
  for (const p18dis::LabelSpelling& spelling : p18dis::kLabelSpellings) {
    if (spelling.countsBytes) {
      prefixes << QString::fromLatin1(spelling.prefix.data(), static_cast<qsizetype>(spelling.prefix.size()));
    }
  }
  return prefixes;
}

}  // namespace

SourceView::SourceView(QWidget* parent)
    : QObject(parent), view_(new QPlainTextEdit(parent)), text_(new DocumentText(view_->document())) {
  view_->setObjectName(QStringLiteral("SourceView1"));
  new SourceColours(view_->document());
  navigator_ = new LabelNavigator(
      view_, text_,
      {SourceLabelPrefixes(), tr("Label or byte address, such as C_3B06 or 3B06:"), tr("source"), tr("byte address"),
       [](qulonglong address) { return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper() + u'h'; },
       [this](const LabelNavigator&, qulonglong address) {
         return LineOfAddress(p18dis::ByteAddress(static_cast<std::uint32_t>(address)));
       }});
}

void SourceView::Make(const QString& hexFile, const std::optional<p18dis::Part>& asked,
                      const std::optional<p18dis::Part>& chosenBefore, p18dis::PackLibrary* packs) {
  std::vector<p18dis::AddressLine> lines;
  p18dis::FormRequest request{QFileInfo(hexFile).fileName().toStdString(), asked, chosenBefore};
  request.packs = packs;
  request.addressLines = &lines;
  const std::string source = FormText(p18dis::FormOf(p18dis::FormKind::Source), hexFile, request, "\n");
  lines_ = AddressMap(std::move(lines));
  // The view holds no line break after the last line.
  view_->setPlainText(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size()) - 1));
  madeFrom_ = hexFile;
  SetSaved();
}

bool SourceView::Edited() const { return view_->document()->isModified(); }

void SourceView::SetSaved() { view_->document()->setModified(false); }

QTextBlock SourceView::LineOfAddress(p18dis::ByteAddress address) const {
  const std::optional<std::size_t> line = lines_.LineOf(address);
  if (!line) return {};
  return view_->document()->findBlockByNumber(static_cast<int>(*line));
}

std::optional<p18dis::ByteAddress> SourceView::AddressOfLine(int line) const {
  return lines_.AddressOf(static_cast<std::size_t>(std::max(line, 0)));
}
