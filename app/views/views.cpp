/*
 * Holds the listing and the source in one stack, shows one of them at a time, and carries the
 * caret between them by byte address, since their lines do not match. StartListing empties the
 * listing's line map and Listed brings the new one. Every making of a source goes through
 * MakeSource, which asks about edits, gathers part, packs and notes, and returns while the work
 * goes on; what must follow is passed along as a callback. sourceWanted_ remembers which view the
 * user asked for, and stoppedForACommand_ tells a stop by a command from one by the user.
 */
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
#include <utility>

#include "app/ask.h"
#include "app/busy_cursor.h"
#include "app/command_gate.h"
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

Views::Views(QWidget* parent, CommandGate* gate)
    : QObject(parent),
      window_(parent->window()),
      gate_(gate),
      stack_(new QStackedWidget(parent)),
      listing_(new QPlainTextEdit(parent)) {
  listing_->setObjectName(QStringLiteral("Memo1"));
  listingText_ = new DocumentText(listing_->document());
  listingLabels_ = new LabelNavigator(listing_, listingText_, ListingLabels());
  source_ = new SourceView(parent);
  // A source stopped for a command stays shown: the command makes it anew.
  connect(gate, &CommandGate::stopping, this, [this] { stoppedForACommand_ = source_->pump()->Running(); });
  // Going to a label waits for the view's text to be whole.
  for (LabelNavigator* navigator : {listingLabels_, source_->navigator()}) {
    navigator->SetGate(
        [gate](std::function<void()> command) { gate->Run(WhileMaking::Wait, tr("Go To"), std::move(command)); });
  }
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
  // Whether a notice applies depends on the view in front and on the file its source was made
  // from, so it is worked out again when either may have changed.
  connect(this, &Views::sourceMade, this, &Views::ShowKeptNotice);
  connect(this, &Views::shown, this, &Views::ShowKeptNotice);
  notes_ = new NotesBook(window_, this);
  notesNotice_ = new QLabel(parent);
  notesNotice_->setObjectName(QStringLiteral("NotesNotice"));
  notesNotice_->setWordWrap(true);
  notesNotice_->setMargin(4);
  // Left to guess the format, the label could take angle brackets in a message for markup.
  notesNotice_->setTextFormat(Qt::PlainText);
  notesNotice_->hide();
  connect(this, &Views::sourceMade, this, &Views::ShowNotesNotice);
  connect(this, &Views::shown, this, &Views::ShowNotesNotice);
  // Fills packs_ before the constructor returns; ShowPackProblems uses it without testing for
  // null.
  OpenPacks();
}

bool Views::SourceShown() const { return stack_->currentWidget() == source_->view(); }

std::optional<QString> Views::KeptSourceOf() const {
  const QString& madeFrom = source_->madeFrom();
  // Names a file only while the source is in front and comes from another file than the one
  // listed. Either name can still be empty, before a first source or a first listing, and then
  // nothing counts as kept.
  if (!SourceShown() || madeFrom.isEmpty() || listedFile_.isEmpty() || IsSameFile(madeFrom, listedFile_)) {
    return std::nullopt;
  }
  return madeFrom;
}

void Views::ShowKeptNotice() {
  const std::optional<QString> kept = KeptSourceOf();
  if (kept) {
    // Both names go in with one arg call, so a "%2" inside the first file's name is not replaced
    // by the second.
    keptNotice_->setText(tr("This is the source of %1, kept with your edits; the file listed is %2. F5 makes the "
                            "source of %2.")
                             .arg(QFileInfo(*kept).fileName(), QFileInfo(listedFile_).fileName()));
  }
  keptNotice_->setVisible(kept.has_value());
}

// The cast holds because the constructor puts nothing but the two text views on the stack.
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
  // A part asked for belongs to one file: listing the same file again keeps it, another file drops
  // it.
  if (file != listedFile_) partAsked_.clear();
  notes_->Open(file);
  listedFile_ = file;
  // The old map must not be asked about the new text; until Listed is called, no address is found
  // in the listing.
  listingLines_ = AddressMap();
  ShowKeptNotice();
}

void Views::Listed(AddressMap lines) { listingLines_ = std::move(lines); }

void Views::ShowSource(const QString& file) {
  // Read now, because the making may end much later, when the caret or the listing may have
  // changed.
  const std::optional<p18dis::ByteAddress> address =
      listingLines_.AddressOf(static_cast<std::size_t>(listing_->textCursor().blockNumber()));
  // Set before there is a source, so that a command which stops this making has MakeWantedSource
  // start it again.
  sourceWanted_ = true;
  const auto shown = [this, address] {
    Show(source_->view());
    if (address) PlaceCaret(source_->view(), source_->LineOfAddress(*address));
  };
  // A source already made from this file is only brought to the front, with its edits.
  if (source_->madeFrom() == file) return shown();
  // The source shows as it comes in; kept edits show until it is whole.
  const bool edited = source_->Edited();
  if (!edited) Show(source_->view());
  MakeSource(file, true, [this, file, shown](bool made) {
    if (made && source_->madeFrom() == file) return shown();
    // Stopped for a command, it is made again by the command; else the listing shows.
    if (!stoppedForACommand_) ShowListing();
  });
}

void Views::MakeWantedSource(const QString& file, std::function<void()> then) {
  // With no source wanted and none made there is nothing to renew, and `then` runs at once. One
  // made earlier but not in front is renewed too, so that it does not go stale behind the listing.
  if (!sourceWanted_ && source_->madeFrom().isEmpty()) {
    if (then) then();
    return;
  }
  MakeSource(file, true, [this, then](bool made) {
    // Looks at sourceWanted_ when the making ends, not when it starts: the user may have gone back
    // to the listing meanwhile.
    if (made && sourceWanted_) Show(source_->view());
    if (then) then();
  });
}

void Views::ShowListing() {
  sourceWanted_ = false;
  // Must be read before Show, which changes the answer.
  const bool fromSource = SourceShown();
  Show(listing_);
  // If the listing was already in front, its caret is the user's own and stays.
  if (!fromSource) return;
  const std::optional<p18dis::ByteAddress> address =
      source_->AddressOfLine(source_->view()->textCursor().blockNumber());
  const std::optional<std::size_t> line = address ? listingLines_.LineOf(*address) : std::nullopt;
  if (line) PlaceCaret(listing_, listing_->document()->findBlockByNumber(static_cast<int>(*line)));
}

void Views::Show(QPlainTextEdit* view) {
  stack_->setCurrentWidget(view);
  // Sent after the switch, because the notices that listen ask SourceShown.
  emit shown(view, view == listing_ ? listingText_ : source_->text());
  view->setFocus(Qt::OtherFocusReason);
}

void Views::ChoosePart(const QString& file) {
  PartDialog chooser(QString::fromStdString(PartFor(file, packs(), partAsked_).part.Name()), packs(), window_);
  chooser.setWindowTitle(tr("Part"));
  if (chooser.exec() != QDialog::Accepted) return;
  const QString chosen = QString::fromStdString(p18dis::LookUpPart(chooser.Part().toStdString(), packs()).canonical);
  RememberPart(chosen);
  // The source shown, or made before, is made again for the new part.
  gate_->Run(WhileMaking::Stop, tr("Part"), [this, file, chosen] {
    // The part before is kept so that it can be put back.
    const QString before = std::exchange(partAsked_, chosen);
    MakeWantedSource(file, [this, before] {
      // No source at the end means that none was wanted or that the making left none; partAsked_
      // then goes back. RememberPart has kept the choice in either case.
      if (source_->madeFrom().isEmpty()) partAsked_ = before;
    });
  });
}

bool Views::EditsMayGo() {
  // The question is put only when there are edits to lose.
  return !source_->Edited() ||
         AskBeforeReplacing(window_, tr("Source"),
                            tr("The source view holds your edits. Make the source anew, and lose them?"));
}

void Views::MakeSource(const QString& file, bool askFirst, std::function<void(bool made)> then) {
  // Each ending that comes through here sends sourceMade before the caller's callback, even when
  // nothing was made, so the notices are up to date by then.
  const auto end = [this, then](bool made) {
    emit sourceMade();
    if (then) then(made);
  };
  // A refusal ends at once: `then` is called with false before MakeSource returns, and the source
  // with its edits is not touched.
  if (askFirst && !EditsMayGo()) return end(false);
  // Cleared for each making, so that only a stop during this one counts as a command's.
  stoppedForACommand_ = false;
  SourceView::Request request;
  // partAsked_ is kept as a name and looked up each time, so packs opened since then are taken
  // into account.
  if (!partAsked_.isEmpty()) request.asked = p18dis::LookUpPart(partAsked_.toStdString(), packs()).part;
  request.chosenBefore = PartChosenBefore(packs());
  request.packs = packs_;
  // The notes are the listed file's; kept edits of another file's source are made with none.
  const bool listed = IsSameFile(file, listedFile_);
  if (notes_->Present() && listed) {
    // The making runs on a worker thread, so it gets a notes object of its own, which later
    // changes to the book do not reach.
    request.notes = std::make_shared<const p18dis::NotesRead>(notes_->read());
    request.notesFile = notes_->path();
  }
  // The source made anew keeps the place shown by its address.
  const std::optional<Place> place = SourceShown() ? std::optional(CaretPlace()) : std::nullopt;
  source_->Make(file, std::move(request), [this, listed, place, end](SourceView::Ending ending) {
    const bool made = ending == SourceView::Ending::Whole;
    // The notes belong to the listed file, so the image of another file's source is not given to
    // them.
    if (made && listed) {
      notes_->SetImage(source_->made().image);
      notesProblems_ = notes_->problems() + source_->Warnings();
    }
    ShowPackProblems();
    // Comes before the caller's callback, so that ShowSource, which places the caret by the
    // listing's address, has the last word.
    if (made && place) Return(*place);
    // Stopped by the user, the source shown may be gone: the listing shows in its place.
    if (!made && !stoppedForACommand_ && source_->madeFrom().isEmpty()) ShowListing();
    end(made);
  });
}

bool Views::NotesCanBeTaken() const {
  return SourceShown() && !listedFile_.isEmpty() && !KeptSourceOf() &&
         (source_->pump()->Running() || !source_->madeFrom().isEmpty());
}

void Views::OpenPacks() {
  std::vector<std::filesystem::path> named;
  if (const QString folder = PacksFolder(); !folder.isEmpty())
    named.emplace_back(QFile::encodeName(folder).toStdString());
  // This replaces the library rather than changing it: a making under way shares ownership of the
  // old one, which lives until that ends.
  packs_ = std::make_shared<p18dis::PackLibrary>(p18dis::PackLibrary::Places(
      named, std::getenv("P18DIS_PACKS"), true, QFile::encodeName(QDir::homePath()).toStdString()));
  // The count is an index into the library's own list of problems, so it starts anew with a new
  // library.
  problemsShown_ = 0;
}

void Views::ReadPacks(const QString& file) {
  // A making under way still uses the old packs, so it is stopped first. An empty `file` means
  // there is no source to make again.
  gate_->Run(WhileMaking::Stop, tr("Packs Folder"), [this, file] {
    OpenPacks();
    ShowPackProblems();
    if (!file.isEmpty()) MakeWantedSource(file);
  });
}

void Views::ShowPackProblems() {
  const std::vector<p18dis::PackProblem> problems = packs_->Problems();
  // Only problems added since the last time are told: with 2 shown and 5 in the list, the box
  // holds 3. The count moves on before the box opens, so a call while it is open does not tell
  // them twice.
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
  // A block's length counts its line end, so "nop" has length 4 and the column goes to 3 at most;
  // one more would carry the caret into the next line.
  caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(place.column, line.length() - 1));
  view->setTextCursor(caret);
  view->verticalScrollBar()->setValue(std::max(0, line.blockNumber() - place.linesAbove));
}
