/*
 * Has a source made into a text view and keeps what is needed to find addresses in it. Make opens
 * the file, hands a job to the pump and returns; the pump's first lines clear the old text, and
 * Made takes the line map, the model and the warnings at the end. Until a whole result is taken,
 * these fields still describe the source before. The navigator's callbacks and the lookups by line
 * or label read the same fields.
 */
#include "app/views/source_view.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <utility>
#include <vector>

#include "app/document_text.h"
#include "app/error_display.h"
#include "app/form_pump.h"
#include "app/label_navigator.h"
#include "app/views/source_colours.h"
#include "base/input_error.h"
#include "base/labels.h"
#include "forms/output_forms.h"
#include "hex/file_byte_source.h"
#include "source/named_labels.h"

namespace {

// The buffers of source the view takes at a time: coloured as they come
// in, a few are as much as it takes without holding the window long.
constexpr std::size_t kBuffersPerTurn = 2;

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

// Four digits is the least, not the most: 0x3b06 gives "3B06" and 0x12345 gives "12345".
QString AddressDigits(std::uint32_t address) {
  return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QString AddressText(std::uint32_t address) { return AddressDigits(address) + u'h'; }

SourceView::SourceView(QWidget* parent)
    : QObject(parent), view_(new QPlainTextEdit(parent)), text_(new DocumentText(view_->document())) {
  view_->setObjectName(QStringLiteral("SourceView1"));
  colours_ = new SourceColours(view_->document());
  pump_ = new FormPump(parent->window(), view_, text_, kBuffersPerTurn);
  connect(pump_, &FormPump::finished, this, &SourceView::Made);
  // The source before stays until the new one comes: a file that fails leaves it.
  connect(pump_, &FormPump::firstLinesComing, this, [this] {
    // Tells Made whether the old text is gone, and so whether a stopped making must empty the
    // view's records too.
    replaced_ = true;
    view_->clear();
  });
  // The lookups are callbacks on this object, so they use the line map and program of the moment
  // and need no renewal after a making. The reader's names are copied in instead, which is why
  // Made sets them each time.
  navigator_ = new LabelNavigator(
      view_, text_,
      {SourceLabelPrefixes(), tr("Label or byte address, such as C_3B06 or 3B06:"), tr("source"), tr("byte address"),
       [](qulonglong address) { return AddressText(static_cast<std::uint32_t>(address)); },
       [this](const LabelNavigator&, qulonglong address) {
         return LineOfAddress(p18dis::ByteAddress(static_cast<std::uint32_t>(address)));
       },
       [this](const QString& label) -> std::optional<qulonglong> {
         const std::optional<p18dis::ByteAddress> address = AddressOfLabel(label);
         return address ? std::optional<qulonglong>(address->Value()) : std::nullopt;
       }});
}

void SourceView::Make(const QString& hexFile, Request request, std::function<void(Ending)> then) {
  FormPump::Job job;
  try {
    // Opened before any member changes: if this throws, the view, making_ and then_ are as they
    // were, and `then` is not called.
    job.file = std::make_unique<p18dis::FileByteSource>(QFile::encodeName(hexFile).toStdString());
  } catch (const p18dis::InputError& failure) {
    throw FailureIn(hexFile, failure);
  }
  job.form = &p18dis::FormOf(p18dis::FormKind::Source);
  job.fileName = hexFile;
  job.request = {QFileInfo(hexFile).fileName().toStdString(), std::move(request.asked),
                 std::move(request.chosenBefore)};
  job.packs = std::move(request.packs);
  job.notes = std::move(request.notes);
  if (job.notes) job.request.notesName = QFileInfo(request.notesFile).fileName().toStdString();
  making_ = hexFile;
  then_ = std::move(then);
  replaced_ = false;
  // The placeholder shows only in an empty view, so a source still standing from before hides it
  // until the new one comes.
  view_->setPlaceholderText(tr("Making the source of %1... (Escape stops it)").arg(QFileInfo(hexFile).fileName()));
  // The source coming in is no edit to undo, and undo would keep a second copy of it.
  view_->document()->setUndoRedoEnabled(false);
  pump_->Start(std::move(job));
}

void SourceView::Made(const FormPump::Outcome& outcome) {
  // Runs for every ending, so what Make switched off comes back after a failure or a stop too.
  view_->document()->setUndoRedoEnabled(true);
  view_->setPlaceholderText({});
  // then_ is emptied before the call, so it runs at most once, and a callback that starts another
  // making can set a new one without losing it.
  const auto end = [this](Ending ending) {
    if (const auto then = std::exchange(then_, nullptr)) then(ending);
  };
  if (outcome.failure) {
    // The source writes nothing of a file it cannot take whole.
    RunCommand(view_->window(), [&] { throw FailureIn(making_, *outcome.failure); });
    return end(Ending::Failed);
  }
  if (outcome.cancelled) {
    // Part of a source is none: it would not assemble to the image.
    if (replaced_) {
      // The map and the file name must go with the text, or addresses would lead to lines that are
      // gone. An empty madeFrom_ is how Views learns that no source is there.
      view_->clear();
      lines_ = AddressMap();
      madeFrom_.clear();
      SetSaved();
    }
    return end(Ending::Stopped);
  }
  lines_ = outcome.lines;
  madeFrom_ = making_;
  made_ = outcome.made;
  warnings_ = outcome.warnings;
  QStringList names;
  // Without a program the list stays empty, which also takes the names of the source before from
  // the navigator and the colours.
  if (made_.program) {
    for (const p18dis::NameNote& name : made_.program->notes.names) names << QString::fromStdString(name.name);
    for (const p18dis::RamNameNote& ram : made_.program->notes.ramNames) names << QString::fromStdString(ram.name);
  }
  navigator_->SetNames(names);
  colours_->SetNames(names);
  // Clears the modified mark before the callback runs, so that Edited tells only of what the user
  // changes from here on.
  SetSaved();
  end(Ending::Whole);
}

std::optional<std::pair<p18dis::ByteAddress, p18dis::ByteAddress>> SourceView::BytesOfLines(int first, int last) const {
  const std::optional<p18dis::AddressLine> from = lines_.LineFrom(static_cast<std::size_t>(std::max(first, 0)));
  const std::optional<p18dis::AddressLine> to = lines_.LineAt(static_cast<std::size_t>(std::max(last, 0)));
  // Lines that hold no item give none: for comments between an item ending at 0x20 and one
  // starting at 0x20, `from` starts at 0x20 and `to` ends there, an empty range.
  if (!from || !to || to->end <= from->start) return std::nullopt;
  return std::pair(from->start, to->end);
}

void SourceView::GoTo(p18dis::ByteAddress address) { navigator_->GoTo(AddressDigits(address.Value())); }

std::optional<p18dis::ByteAddress> SourceView::AddressOfLabel(const QString& label) const {
  if (!made_.program) return std::nullopt;
  return p18dis::AddressOfLabel(*made_.program, label.toStdString());
}

bool SourceView::Edited() const { return view_->document()->isModified(); }

void SourceView::SetSaved() { view_->document()->setModified(false); }

QTextBlock SourceView::LineOfAddress(p18dis::ByteAddress address) const {
  const std::optional<std::size_t> line = lines_.LineOf(address);
  if (!line) return {};
  return view_->document()->findBlockByNumber(static_cast<int>(*line));
}

std::optional<p18dis::ByteAddress> SourceView::AddressOfLine(int line) const {
  // A negative line counts as the first; cast as it is, it would become a huge number.
  return lines_.AddressOf(static_cast<std::size_t>(std::max(line, 0)));
}
