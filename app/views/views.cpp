#include "app/views/views.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <algorithm>
#include <cstdlib>

#include "app/ask.h"
#include "app/busy_cursor.h"
#include "app/document_text.h"
#include "app/label_navigator.h"
#include "app/notes_book.h"
#include "app/same_file.h"
#include "app/views/part_dialog.h"
#include "app/views/source_view.h"

namespace {

// Goes to `line` of `view`, if there is one, in the middle of the view.
void PlaceCaret(QPlainTextEdit* view, const QTextBlock& line) {
  if (!line.isValid()) return;
  view->setTextCursor(QTextCursor(line));
  view->centerCursor();
}

}  // namespace

Views::Views(QWidget* parent)
    : QObject(parent),
      window_(parent->window()),
      stack_(new QStackedWidget(parent)),
      listing_(new QPlainTextEdit(parent)) {
  listing_->setObjectName(QStringLiteral("Memo1"));
  listingText_ = new DocumentText(listing_->document());
  listingLabels_ = new LabelNavigator(listing_, listingText_, ListingLabels());
  source_ = new SourceView(parent);
  // The source view looks as the listing does, but for its colours.
  for (QPlainTextEdit* view : {listing_, source_->view()}) {
    QPalette colours = view->palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
    // The view's notices ("No data records in ...") must read on its black.
    colours.setColor(QPalette::PlaceholderText, QColor(0x00, 0xFF, 0x00));
    view->setPalette(colours);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    stack_->addWidget(view);
  }
  listing_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  listing_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A wrapped source line would start its operands at the left edge, where labels stand.
  source_->view()->setLineWrapMode(QPlainTextEdit::NoWrap);
  source_->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  keptNotice_ = new QLabel(parent);
  keptNotice_->setObjectName(QStringLiteral("KeptSourceNotice"));
  keptNotice_->setWordWrap(true);
  keptNotice_->setMargin(4);
  keptNotice_->hide();
  connect(this, &Views::sourceMade, this, &Views::ShowKeptNotice);
  connect(this, &Views::shown, this, &Views::ShowKeptNotice);
  notes_ = new NotesBook(this);
  notesNotice_ = new QLabel(parent);
  notesNotice_->setObjectName(QStringLiteral("NotesNotice"));
  notesNotice_->setWordWrap(true);
  notesNotice_->setMargin(4);
  notesNotice_->setTextFormat(Qt::PlainText);
  notesNotice_->hide();
  connect(this, &Views::sourceMade, this, &Views::ShowNotesNotice);
  connect(this, &Views::shown, this, &Views::ShowNotesNotice);
  OpenPacks();
}

bool Views::SourceShown() const { return stack_->currentWidget() == source_->view(); }

std::optional<QString> Views::KeptSourceOf() const {
  const QString& madeFrom = source_->madeFrom();
  if (!SourceShown() || madeFrom.isEmpty() || listedFile_.isEmpty() || IsSameFile(madeFrom, listedFile_)) {
    return std::nullopt;
  }
  return madeFrom;
}

void Views::ShowKeptNotice() {
  const std::optional<QString> kept = KeptSourceOf();
  if (kept) {
    keptNotice_->setText(tr("This is the source of %1, kept with your edits; the file listed is %2. F5 makes the "
                            "source of %2.")
                             .arg(QFileInfo(*kept).fileName(), QFileInfo(listedFile_).fileName()));
  }
  keptNotice_->setVisible(kept.has_value());
}

QPlainTextEdit* Views::Shown() const { return static_cast<QPlainTextEdit*>(stack_->currentWidget()); }

DocumentText* Views::ShownText() const { return SourceShown() ? source_->text() : listingText_; }

LabelNavigator* Views::ShownLabels() const { return SourceShown() ? source_->navigator() : listingLabels_; }

void Views::SetFont(const QFont& font) {
  listing_->setFont(font);
  source_->view()->setFont(font);
}

void Views::ShowNotesNotice() {
  notesNotice_->setText(tr("Notes that do not hold:") + QLatin1Char('\n') + notesProblems_.join(QLatin1Char('\n')));
  notesNotice_->setVisible(SourceShown() && !notesProblems_.isEmpty());
}

void Views::StartListing(const QString& file) {
  if (file != listedFile_) partAsked_.clear();
  notes_->Open(file);
  listedFile_ = file;
  listingLines_ = AddressMap();
  ShowKeptNotice();
}

void Views::Listed(AddressMap lines) { listingLines_ = std::move(lines); }

bool Views::ShowSource(const QString& file) {
  const std::optional<p18dis::ByteAddress> address =
      listingLines_.AddressOf(static_cast<std::size_t>(listing_->textCursor().blockNumber()));
  if (source_->madeFrom() != file) {
    // The source shows as it comes in.
    const bool edited = source_->Edited();
    if (!edited) Show(source_->view());
    if (!MakeSource(file) || source_->madeFrom() != file) {
      if (!edited) ShowListing();
      return false;
    }
  }
  Show(source_->view());
  if (address) PlaceCaret(source_->view(), source_->LineOfAddress(*address));
  return true;
}

void Views::ShowListing() {
  const bool fromSource = SourceShown();
  Show(listing_);
  if (!fromSource) return;
  const std::optional<p18dis::ByteAddress> address =
      source_->AddressOfLine(source_->view()->textCursor().blockNumber());
  const std::optional<std::size_t> line = address ? listingLines_.LineOf(*address) : std::nullopt;
  if (line) PlaceCaret(listing_, listing_->document()->findBlockByNumber(static_cast<int>(*line)));
}

void Views::Show(QPlainTextEdit* view) {
  stack_->setCurrentWidget(view);
  emit shown(view, view == listing_ ? listingText_ : source_->text());
  view->setFocus(Qt::OtherFocusReason);
}

void Views::ChoosePart(const QString& file) {
  PartDialog chooser(QString::fromStdString(PartFor(file, packs(), partAsked_).part.Name()), packs(), window_);
  chooser.setWindowTitle(tr("Part"));
  if (chooser.exec() != QDialog::Accepted) return;
  const QString before = partAsked_;
  partAsked_ = QString::fromStdString(p18dis::LookUpPart(chooser.Part().toStdString(), packs()).canonical);
  RememberPart(partAsked_);
  // The source shown, or made before, is made again for the new part.
  if (!source_->madeFrom().isEmpty() && !MakeSource(file)) partAsked_ = before;
}

bool Views::EditsMayGo() {
  return !source_->Edited() ||
         AskBeforeReplacing(window_, tr("Source"),
                            tr("The source view holds your edits. Make the source anew, and lose them?"));
}

bool Views::MakeSource(const QString& file, bool askFirst) {
  if (askFirst && !EditsMayGo()) return false;
  std::optional<p18dis::Part> asked;
  if (!partAsked_.isEmpty()) asked = p18dis::LookUpPart(partAsked_.toStdString(), packs()).part;
  // The source made anew keeps the place shown by its address.
  const std::optional<Place> place = SourceShown() ? std::optional(CaretPlace()) : std::nullopt;
  // The notes are the listed file's; kept edits of another file's source are made with none.
  const bool noted = notes_->Present() && IsSameFile(file, listedFile_);
  const bool made =
      source_->Make(file, asked, PartChosenBefore(packs()), packs(), noted ? &notes_->read() : nullptr, notes_->path());
  if (made && IsSameFile(file, listedFile_)) {
    notes_->SetImage(source_->made().image);
    notesProblems_ = notes_->problems() + source_->NoteProblems();
  }
  ShowPackProblems();
  if (made && place) Return(*place);
  // Stopped, the source shown may be gone: the listing shows in its place.
  if (!made && SourceShown() && source_->madeFrom().isEmpty()) ShowListing();
  emit sourceMade();
  return made;
}

void Views::OpenPacks() {
  std::vector<std::filesystem::path> named;
  if (const QString folder = PacksFolder(); !folder.isEmpty())
    named.emplace_back(QFile::encodeName(folder).toStdString());
  packs_ = std::make_unique<p18dis::PackLibrary>(p18dis::PackLibrary::Places(
      named, std::getenv("P18DIS_PACKS"), true, QFile::encodeName(QDir::homePath()).toStdString()));
  problemsShown_ = 0;
}

void Views::ReadPacks(const QString& file) {
  OpenPacks();
  ShowPackProblems();
  if (!source_->madeFrom().isEmpty() && !file.isEmpty()) MakeSource(file);
}

void Views::ShowPackProblems() {
  const std::vector<p18dis::PackProblem> problems = packs_->Problems();
  if (problemsShown_ >= problems.size()) return;
  QStringList lines;
  for (; problemsShown_ < problems.size(); ++problemsShown_) {
    lines << QString::fromStdString(problems[problemsShown_].Text());
  }
  QMessageBox box(QMessageBox::Warning, tr("Device packs"),
                  tr("Some device packs cannot be read; the parts they hold are named as if no pack held them."),
                  QMessageBox::Ok, window_);
  box.setDetailedText(lines.join(QLatin1Char('\n')));
  box.exec();
}

std::optional<p18dis::ByteAddress> Views::AddressShownAt(int line) const {
  if (SourceShown()) return source_->AddressOfLine(line);
  return listingLines_.AddressOf(static_cast<std::size_t>(std::max(line, 0)));
}

QTextBlock Views::LineShownAt(p18dis::ByteAddress address) const {
  if (SourceShown()) return source_->LineOfAddress(address);
  const std::optional<std::size_t> line = listingLines_.LineOf(address);
  return line ? listing_->document()->findBlockByNumber(static_cast<int>(*line)) : QTextBlock();
}

Views::Place Views::CaretPlace() const {
  const QPlainTextEdit* view = Shown();
  const QTextCursor caret = view->textCursor();
  // A line of notes holds no address of its own: it is found again by its number.
  std::optional<p18dis::ByteAddress> address = AddressShownAt(caret.blockNumber());
  if (address && LineShownAt(*address) != caret.block()) address.reset();
  return {address, ShownLabels()->OwnLabel(caret.block().text()), caret.blockNumber(), caret.positionInBlock(),
          caret.blockNumber() - view->verticalScrollBar()->value()};
}

void Views::Return(const Place& place) {
  QPlainTextEdit* view = Shown();
  // By the address its line holds, else by its label, else as near as the new text allows.
  QTextBlock line = place.address ? LineShownAt(*place.address) : QTextBlock();
  if (!line.isValid() && !place.label.isEmpty()) line = ShownLabels()->LineOf(place.label);
  if (!line.isValid()) line = view->document()->findBlockByNumber(std::min(place.line, view->blockCount() - 1));
  if (!line.isValid()) return;
  QTextCursor caret(line);
  caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(place.column, line.length() - 1));
  view->setTextCursor(caret);
  view->verticalScrollBar()->setValue(std::max(0, line.blockNumber() - place.linesAbove));
}
