/*
 * Turns the place of the caret or the selection in the source view into addresses, and changes the
 * notes at those addresses. A command first makes sure that the view shows a finished source of
 * the listed file, then finds its address or byte range, asks for text where it needs any, and
 * hands an edit to Apply. Apply changes the book, which writes the file, and then has the source
 * made anew so that the view shows the result. Undo and redo take the same road through StepBy,
 * while the cross references only read the program.
 */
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

// Must run before anything that follows made().program, since the other methods dereference it
// unchecked. A source still being made is refused too: its lines and addresses are not complete
// while the pump runs.
void NotesCommands::RequireTheSource() const {
  const SourceView* source = views_->source();
  if (!views_->SourceShown() || source->madeFrom().isEmpty() || !source->made().program || views_->KeptSourceOf() ||
      source->pump()->Running()) {
    throw CommandFailure(tr("Notes are taken in the source of the listed file."),
                         tr("View, Source (Ctrl+U) shows it."));
  }
}

void NotesCommands::Apply(const std::function<void(p18dis::Notes&)>& edit) {
  // Asked before the book changes, so a refusal here leaves both the notes file and the view
  // alone. If Change throws, the source is not made again.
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

// Empty both when the line starts with no label and when the source knows no address for the label
// it starts with.
std::optional<p18dis::ByteAddress> NotesCommands::OwnLabelAddress(const QTextBlock& line) const {
  const QString label = views_->source()->navigator()->OwnLabel(line.text());
  return label.isEmpty() ? std::nullopt : views_->source()->AddressOfLabel(label);
}

p18dis::ByteAddress NotesCommands::CaretLineAddress() const {
  const SourceView* source = views_->source();
  const QTextCursor caret = source->view()->textCursor();
  // A line that starts with a label stands for the label's own byte, at an odd address too.
  if (const std::optional<p18dis::ByteAddress> labelled = OwnLabelAddress(caret.block())) return *labelled;
  const auto bytes = source->BytesOfLines(caret.blockNumber(), caret.blockNumber());
  if (!bytes) throw CommandFailure(tr("No byte of program memory stands on or after this line."));
  return bytes->first;
}

// `label` is filled even when no address is found for it, so a caller that gets nothing back must
// set its own text, as Rename and CrossReferences do.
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
  auto bytes = views_->source()->BytesOfLines(first, last);
  if (!bytes) throw CommandFailure(tr("These lines hold no byte of program memory."));
  // From the byte the first line's label stands for, where it starts with one.
  if (const auto labelled = OwnLabelAddress(document->findBlockByNumber(first));
      labelled && bytes->first <= *labelled && *labelled < bytes->second) {
    // Bytes 0x100 to 0x102 with a label at 0x101 become 0x101 to 0x102, so a mark does not take in
    // the byte before the label.
    bytes->first = *labelled;
  }
  return *bytes;
}

// Tries three subjects in order: the label under the caret, the RAM named by the operand under the
// caret, and last the address of the line itself. The order lets a label used as an operand be
// renamed from any line that mentions it.
void NotesCommands::Rename() {
  RequireTheSource();
  const p18dis::Program& program = *views_->source()->made().program;
  QString label;
  std::optional<p18dis::ByteAddress> address = LabelAtCaret(&label);
  // On an operand that names RAM, F2 names the RAM.
  if (!address) {
    // Only the operand field counts here, so a caret on the mnemonic still names the line's
    // address.
    if (const std::optional<std::uint32_t> data = DataAddressAtCaret(true)) return RenameRam(*data);
  }
  if (!address) {
    address = CaretLineAddress();
    label = AddressText(address->Value());
  }
  const p18dis::ByteAddress at = *address;
  const std::string* named = program.NameAt(at);
  const std::optional<QString> wanted =
      AskForName(tr("Name for %1 (empty: the label p18dis gives it):").arg(label),
                 named ? QString::fromStdString(*named) : QString(),
                 [&](const std::string& name) { return RefusalOf(program, name, at, std::nullopt); });
  if (!wanted) return;
  const std::string name = wanted->toStdString();
  Apply([&](p18dis::Notes& notes) { notes.SetName(at, name); });
}

void NotesCommands::RenameRam(std::uint32_t address) {
  const p18dis::Program& program = *views_->source()->made().program;
  // Checked before the question is asked, so nobody types a name that could not be taken.
  if (const auto registered = program.part.RegisterName(address)) {
    throw CommandFailure(tr("%1 is %2, a register of the %3: its name stays.")
                             .arg(AddressText(address),
                                  QString::fromLatin1(registered->data(), static_cast<qsizetype>(registered->size())),
                                  QString::fromStdString(program.part.Name())));
  }
  const p18dis::RamNameNote* named = views_->notes()->notes().RamNameAt(address);
  const QString before = named ? QString::fromStdString(named->name) : QString();
  const std::optional<QString> wanted =
      AskForName(tr("Name for RAM %1 (empty: none):").arg(AddressText(address)), before,
                 [&](const std::string& name) { return RefusalOf(program, name, std::nullopt, address); });
  if (!wanted) return;
  const std::string name = wanted->toStdString();
  Apply([&](p18dis::Notes& notes) { notes.SetRamName(address, name); });
}

// Nothing comes back on Cancel or when the name is unchanged. An empty string is a real answer,
// meaning that the name is to be taken away, and callers must keep the two apart.
std::optional<QString> NotesCommands::AskForName(
    const QString& prompt, const QString& before,
    const std::function<std::optional<QString>(const std::string&)>& refusal) {
  // A name refused is asked for again, with what was typed and why it cannot be.
  QString typed = before;
  QString why;
  for (;;) {
    bool ok = false;
    typed = QInputDialog::getText(window_, tr("Rename Label"),
                                  why.isEmpty() ? prompt : why + QStringLiteral("\n\n") + prompt, QLineEdit::Normal,
                                  typed, &ok)
                .trimmed();
    if (!ok || typed == before) return std::nullopt;
    // Taking a name away has nothing to clash with, so it skips the check.
    const std::optional<QString> refused = typed.isEmpty() ? std::nullopt : refusal(typed.toStdString());
    if (!refused) return typed;
    why = *refused;
  }
}

// Exactly one of `at` and `ram` is given, the subject being named, and its own present name is no
// clash. The empty one differs from every address, so naming code at 0x200 collides with an equal
// name on any RAM address, but not with the one already at 0x200.
std::optional<QString> NotesCommands::RefusalOf(const p18dis::Program& program, const std::string& name,
                                                std::optional<p18dis::ByteAddress> at,
                                                std::optional<std::uint32_t> ram) const {
  if (name.empty()) return std::nullopt;
  if (const auto refusal = p18dis::NameRules(program.part).Refusal(name)) {
    return QString::fromStdString(*refusal) + u'.';
  }
  const p18dis::Notes& notes = views_->notes()->notes();
  for (const p18dis::NameNote& other : notes.names) {
    if (other.name == name && other.at != at) {
      return tr("'%1' names %2 already.").arg(QString::fromStdString(name), AddressText(other.at.Value()));
    }
  }
  for (const p18dis::RamNameNote& other : notes.ramNames) {
    if (other.name == name && other.address != ram) {
      return tr("'%1' names RAM %2 already.").arg(QString::fromStdString(name), AddressText(other.address));
    }
  }
  // A routine of the runtime keeps the name its compiler gave it: one routine, one name.
  for (const p18dis::RuntimeRoutine& routine : program.runtimeRoutines) {
    // The routine's address counts in words and is converted before it is compared with the byte
    // address `at`. Giving a routine its own name at its own address is allowed.
    if (routine.facts->name == name && p18dis::ByteAddressOf(routine.address) != at) {
      return tr("'%1' is the name of the runtime routine at %2.")
          .arg(QString::fromStdString(name), AddressText(p18dis::ByteAddressOf(routine.address).Value()));
    }
  }
  return std::nullopt;
}

void NotesCommands::Comment() {
  RequireTheSource();
  const p18dis::ByteAddress at = CaretLineAddress();
  const p18dis::CommentNote* before = views_->notes()->notes().CommentAt(at);
  bool ok = false;
  // Line breaks and runs of blanks become single spaces, so the comment is always one line of
  // text.
  const QString text =
      QInputDialog::getText(window_, tr("Comment"), tr("Comment on %1 (empty: none):").arg(AddressText(at.Value())),
                            QLineEdit::Normal, before ? QString::fromStdString(before->text) : QString(), &ok)
          .simplified();
  if (!ok || (before && text.toStdString() == before->text)) return;
  Apply([&](p18dis::Notes& notes) { notes.SetComment(at, text.toStdString()); });
}

// The range is worked out before Apply, because making the source again replaces the text that the
// selection stands in.
void NotesCommands::Mark(p18dis::MarkKind kind) {
  RequireTheSource();
  const auto [begin, end] = SelectedBytes();
  Apply([&](p18dis::Notes& notes) { notes.Mark(kind, begin, end); });
}

void NotesCommands::Unmark() {
  RequireTheSource();
  const auto [begin, end] = SelectedBytes();
  const p18dis::Notes& notes = views_->notes()->notes();
  // Half-open ranges overlap when each begins before the other ends. A mark from 0x100 to 0x110
  // meets lines from 0x10E to 0x112, but not lines that begin at 0x110.
  const bool marked = std::ranges::any_of(
      notes.marks, [&](const p18dis::MarkNote& mark) { return mark.begin < end && begin < mark.end; });
  if (!marked) throw CommandFailure(tr("No mark of code or data lies on these lines."));
  Apply([&](p18dis::Notes& changed) { changed.Unmark(begin, end); });
}

void NotesCommands::Undo() {
  // With no step to take back, the command ends quietly, even where the source is not shown and
  // StepBy would raise its error.
  if (!views_->notes()->CanUndo()) return;
  StepBy([this] { views_->notes()->Undo(); });
}

void NotesCommands::Redo() {
  if (!views_->notes()->CanRedo()) return;
  StepBy([this] { views_->notes()->Redo(); });
}

// Goes from the caret's line to its first byte, from there to the program's item at that word, and
// then to the data addresses the item uses. Any link missing gives nothing, and so does a caret
// outside the operands when `inTheOperands` is set.
std::optional<std::uint32_t> NotesCommands::DataAddressAtCaret(bool inTheOperands) const {
  const SourceView* source = views_->source();
  const p18dis::Program& program = *source->made().program;
  const QTextCursor caret = source->view()->textCursor();
  const QString line = caret.block().text();
  // The operands stand after the mnemonic's field, past the line's second tab.
  const qsizetype operands = line.indexOf(u'\t', line.indexOf(u'\t') + 1);
  // In "\tMOVWF\tPORTB" the second tab is at 6, so positions from 7 on are in the operands. A line
  // with fewer than two tabs has none.
  if (inTheOperands && (operands < 0 || caret.positionInBlock() <= operands)) return std::nullopt;
  const auto bytes = source->BytesOfLines(caret.blockNumber(), caret.blockNumber());
  const std::optional<std::size_t> item =
      bytes ? program.IndexAt(p18dis::WordAddressOf(bytes->first).Value()) : std::nullopt;
  if (!item) return std::nullopt;
  const std::vector<std::uint32_t> data = p18dis::DataAddressesOf(program, *item);
  if (data.empty()) return std::nullopt;
  // Of MOVFF's two, the one the caret stands after the comma of.
  const bool second = data.size() > 1 && caret.positionInBlock() > line.lastIndexOf(u',');
  // In "\tMOVFF\t0x010,0x020" the comma is at 12: a caret at 12 picks the first address, one at 13
  // the second.
  return data[second ? 1 : 0];
}

// The reader's own name wins over the part's register name, and a bare address is the last resort.
// The names come from the program's notes, those the shown source was made with.
QString NotesCommands::DataAddressText(std::uint32_t address) const {
  const p18dis::Program& program = *views_->source()->made().program;
  if (const p18dis::RamNameNote* named = program.notes.RamNameAt(address)) {
    return QStringLiteral("%1 (RAM %2)").arg(QString::fromStdString(named->name), AddressText(address));
  }
  if (const std::optional<std::string_view> name = program.part.RegisterName(address)) {
    return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(name->data(), static_cast<qsizetype>(name->size())),
                                         AddressText(address));
  }
  return tr("RAM %1").arg(AddressText(address));
}

// Takes its subject in the same order as Rename, but accepts a data address from anywhere on the
// line, so a caret on the mnemonic finds the uses of the RAM and not of the line.
void NotesCommands::CrossReferences() {
  RequireTheSource();
  SourceView* source = views_->source();
  const p18dis::Program& program = *source->made().program;
  QString what;
  std::vector<p18dis::Use> uses;
  if (const std::optional<p18dis::ByteAddress> labelled = LabelAtCaret(&what)) {
    uses = p18dis::UsesOfProgramAddress(program, *labelled);
    what += QStringLiteral(" (%1)").arg(AddressText(labelled->Value()));
  } else if (const std::optional<std::uint32_t> data = DataAddressAtCaret(false)) {
    uses = p18dis::UsesOfDataAddress(program, *data);
    what = DataAddressText(*data);
  } else {
    const p18dis::ByteAddress line = CaretLineAddress();
    uses = p18dis::UsesOfProgramAddress(program, line);
    what = AddressText(line.Value());
  }
  CrossReferencesBox box(window_, what, uses, *source);
  // The view moves only if the box was accepted with a use picked; closing it otherwise leaves the
  // caret where it was.
  if (box.exec() == QDialog::Accepted && box.chosen()) {
    source->GoTo(*box.chosen());
  }
}
