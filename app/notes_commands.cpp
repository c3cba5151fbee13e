#include "app/notes_commands.h"

#include <QInputDialog>
#include <QPlainTextEdit>
#include <QTextBlock>

#include "analysis/cross_references.h"
#include "app/cross_references_box.h"
#include "app/error_display.h"
#include "app/form_pump.h"
#include "app/label_navigator.h"
#include "app/notes_book.h"
#include "app/views/source_view.h"
#include "app/views/views.h"
#include "notes/name_rules.h"

NotesCommands::NotesCommands(QWidget* window, Views* views) : QObject(window), window_(window), views_(views) {}

void NotesCommands::RequireTheSource() const {
  const SourceView* source = views_->source();
  if (!views_->SourceShown() || source->madeFrom().isEmpty() || !source->made().program || views_->KeptSourceOf() ||
      source->pump()->Running()) {
    throw CommandFailure(tr("Notes are taken in the source of the listed file."),
                         tr("View, Source (Ctrl+U) shows it."));
  }
}

void NotesCommands::Apply(const std::function<void(p18dis::Notes&)>& edit) {
  if (!views_->EditsMayGo()) return;
  views_->notes()->Change(edit);
  views_->MakeSource(views_->listedFile(), false);
}

void NotesCommands::StepBy(const std::function<void()>& step) {
  RequireTheSource();
  if (!views_->EditsMayGo()) return;
  step();
  views_->MakeSource(views_->listedFile(), false);
}

p18dis::ByteAddress NotesCommands::CaretLineAddress() const {
  const SourceView* source = views_->source();
  const QTextCursor caret = source->view()->textCursor();
  const auto bytes = source->BytesOfLines(caret.blockNumber(), caret.blockNumber());
  if (!bytes) throw CommandFailure(tr("No byte of program memory stands on or after this line."));
  return bytes->first;
}

std::optional<p18dis::ByteAddress> NotesCommands::LabelAtCaret(QString* label) const {
  const SourceView* source = views_->source();
  *label = source->navigator()->LabelAt(source->view()->textCursor());
  if (label->isEmpty()) return std::nullopt;
  return source->AddressOfLabel(*label);
}

std::pair<p18dis::ByteAddress, p18dis::ByteAddress> NotesCommands::SelectedBytes() const {
  const QPlainTextEdit* view = views_->source()->view();
  const QTextCursor caret = view->textCursor();
  const QTextDocument* document = view->document();
  const int first = document->findBlock(caret.selectionStart()).blockNumber();
  int last = document->findBlock(caret.selectionEnd()).blockNumber();
  // A selection that ends at the start of a line holds none of it.
  if (caret.hasSelection() && last > first &&
      document->findBlock(caret.selectionEnd()).position() == caret.selectionEnd()) {
    --last;
  }
  const auto bytes = views_->source()->BytesOfLines(first, last);
  if (!bytes) throw CommandFailure(tr("These lines hold no byte of program memory."));
  return *bytes;
}

void NotesCommands::Rename() {
  RequireTheSource();
  const p18dis::Program& program = *views_->source()->made().program;
  QString label;
  std::optional<p18dis::ByteAddress> address = LabelAtCaret(&label);
  if (!address) {
    address = CaretLineAddress();
    label = AddressText(address->Value());
  }
  const std::string* named = program.NameAt(*address);
  bool ok = false;
  const QString name = QInputDialog::getText(window_, tr("Rename Label"),
                                             tr("Name for %1 (empty: the label p18dis gives it):").arg(label),
                                             QLineEdit::Normal, named ? QString::fromStdString(*named) : QString(), &ok)
                           .trimmed();
  if (!ok || (named && name.toStdString() == *named)) return;
  const std::string wanted = name.toStdString();
  if (!wanted.empty()) {
    if (const auto refusal = p18dis::NameRules(program.part).Refusal(wanted)) {
      throw CommandFailure(tr("The name cannot be given."), QString::fromStdString(*refusal) + u'.');
    }
    for (const p18dis::NameNote& other : views_->notes()->notes().names) {
      if (other.name == wanted && other.at != *address) {
        throw CommandFailure(tr("The name cannot be given."),
                             tr("'%1' names %2 already.").arg(name, AddressText(other.at.Value())));
      }
    }
  }
  const p18dis::ByteAddress at = *address;
  Apply([&](p18dis::Notes& notes) { notes.SetName(at, wanted); });
}

void NotesCommands::Comment() {
  RequireTheSource();
  const p18dis::ByteAddress at = CaretLineAddress();
  const p18dis::CommentNote* before = views_->notes()->notes().CommentAt(at);
  bool ok = false;
  const QString text =
      QInputDialog::getText(window_, tr("Comment"), tr("Comment on %1 (empty: none):").arg(AddressText(at.Value())),
                            QLineEdit::Normal, before ? QString::fromStdString(before->text) : QString(), &ok)
          .simplified();
  if (!ok || (before && text.toStdString() == before->text)) return;
  Apply([&](p18dis::Notes& notes) { notes.SetComment(at, text.toStdString()); });
}

void NotesCommands::Mark(p18dis::MarkKind kind) {
  RequireTheSource();
  const auto [begin, end] = SelectedBytes();
  Apply([&](p18dis::Notes& notes) { notes.Mark(kind, begin, end); });
}

void NotesCommands::Unmark() {
  RequireTheSource();
  const auto [begin, end] = SelectedBytes();
  const p18dis::Notes& notes = views_->notes()->notes();
  const bool marked = std::ranges::any_of(
      notes.marks, [&](const p18dis::MarkNote& mark) { return mark.begin < end && begin < mark.end; });
  if (!marked) throw CommandFailure(tr("No mark of code or data lies on these lines."));
  Apply([&](p18dis::Notes& changed) { changed.Unmark(begin, end); });
}

void NotesCommands::Undo() {
  if (!views_->notes()->CanUndo()) return;
  StepBy([this] { views_->notes()->Undo(); });
}

void NotesCommands::Redo() {
  if (!views_->notes()->CanRedo()) return;
  StepBy([this] { views_->notes()->Redo(); });
}

void NotesCommands::CrossReferences() {
  RequireTheSource();
  SourceView* source = views_->source();
  const p18dis::Program& program = *source->made().program;
  QString what;
  std::vector<p18dis::Use> uses;
  if (const std::optional<p18dis::ByteAddress> labelled = LabelAtCaret(&what)) {
    uses = p18dis::UsesOfProgramAddress(program, *labelled);
    what += QStringLiteral(" (%1)").arg(AddressText(labelled->Value()));
  } else {
    const p18dis::ByteAddress line = CaretLineAddress();
    const std::optional<std::size_t> item = program.IndexAt(p18dis::WordAddressOf(line).Value());
    const std::vector<std::uint32_t> data =
        item ? p18dis::DataAddressesOf(program, *item) : std::vector<std::uint32_t>();
    if (data.empty()) {
      uses = p18dis::UsesOfProgramAddress(program, line);
      what = AddressText(line.Value());
    } else {
      // Of MOVFF's two, the one the caret stands after the comma of.
      const QTextCursor caret = source->view()->textCursor();
      const bool second = data.size() > 1 && caret.positionInBlock() > caret.block().text().lastIndexOf(u',');
      const std::uint32_t address = data[second ? 1 : 0];
      uses = p18dis::UsesOfDataAddress(program, address);
      const std::optional<std::string_view> name = program.part.RegisterName(address);
      what = name ? QStringLiteral("%1 (%2)").arg(
                        QString::fromLatin1(name->data(), static_cast<qsizetype>(name->size())), AddressText(address))
                  : tr("RAM %1").arg(AddressText(address));
    }
  }
  CrossReferencesBox box(window_, what, uses, *source);
  if (box.exec() == QDialog::Accepted && box.chosen()) {
    source->GoTo(*box.chosen());
  }
}
