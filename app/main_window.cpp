#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "app/access_letters.h"
#include "app/ask.h"
#include "app/busy_cursor.h"
#include "app/document_text.h"
#include "app/error_display.h"
#include "app/file_dialog.h"
#include "app/file_drop.h"
#include "app/file_watch.h"
#include "app/find_bar.h"
#include "app/form_export.h"
#include "app/form_pump.h"
#include "app/label_navigator.h"
#include "app/notes_book.h"
#include "app/notes_commands.h"
#include "app/reload_bar.h"
#include "app/same_file.h"
#include "app/save_listing.h"
#include "app/screen_fit.h"
#include "app/views/part_dialog.h"
#include "app/views/routines_dock.h"
#include "app/views/source_view.h"
#include "app/views/views.h"
#include "base/input_error.h"
#include "forms/output_forms.h"
#include "hex/file_byte_source.h"
#include "parts/part_lookup.h"

namespace {

constexpr QSize kOuterSize(585, 508);
constexpr QPoint kPosition(190, 105);
constexpr int kDesignedFontPixels = 13;
constexpr int kSmallestFontPixels = 6;
constexpr int kLargestFontPixels = 72;
const QString kFontPixelsKey = QStringLiteral("fontPixels");

// The window's caption before any file is listed; a listed file's name goes before it.
QString BaseCaption() { return QCoreApplication::translate("TForm1", "Microchip 18FXX2 disassembler"); }

QString Native(const QString& fileName) { return QDir::toNativeSeparators(fileName); }

}  // namespace

TForm1::TForm1(p18dis::DecoderState& state, QWidget* parent)
    : QMainWindow(parent),
      state_(&state),
      fontPixels_(std::clamp(QSettings().value(kFontPixelsKey, kDesignedFontPixels).toInt(), kSmallestFontPixels,
                             kLargestFontPixels)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(BaseCaption());
  setBackgroundRole(QPalette::Button);
  fit_ = std::make_unique<ScreenFit>(this, kPosition, kOuterSize);
  gate_ = new CommandGate(this);
  CreateView();
  pump_ = new FormPump(this, Memo1, views_->listingText());
  // The window's own handlers of a making's end come before the gate's.
  connect(pump_, &FormPump::finished, this, &TForm1::Listed);
  gate_->Watch(pump_);
  gate_->Watch(views_->source()->pump());
  watch_ = new FileWatch(this);
  const auto dialog = [this](const char* name, QFileDialog::AcceptMode mode, const QString& folderKey) {
    auto* dialog = new FileDialog(this, mode, folderKey);
    dialog->setObjectName(QLatin1String(name));
    return dialog;
  };
  OpenDialog1 = dialog("OpenDialog1", QFileDialog::AcceptOpen, QStringLiteral("openFolder"));
  SaveDialog1 = dialog("SaveDialog1", QFileDialog::AcceptSave, QStringLiteral("saveFolder"));
  ExportDialog1 = dialog("ExportDialog1", QFileDialog::AcceptSave, QStringLiteral("exportFolder"));
  CreateMenus();
  CreateShortcuts();
  ConnectTheHelpers();
  SetCurrentFile({});

  auto* drop = new FileDrop([this](const QString& file) { ListFile(file); }, this);
  setAcceptDrops(true);
  installEventFilter(drop);
  for (QPlainTextEdit* view : {Memo1, views_->source()->view()}) {
    view->viewport()->installEventFilter(drop);
    view->viewport()->installEventFilter(this);  // Ctrl+wheel zooms
  }

  connect(reloadBar_, &ReloadBar::reloadRequested, Reload1, &QAction::trigger);
  EnableCommands();
}

TForm1::~TForm1() = default;

void TForm1::ConnectTheHelpers() {
  // A rebuilt firmware file is offered for listing again, never listed
  // behind the user's back; a change while it is listed, once it ends.
  connect(watch_, &FileWatch::changed, this, [this] {
    if (listing()) changedWhileListing_ = FileWatch::Change::Changed;
    else reloadBar_->ShowChanged(currentFile_);
  });
  connect(watch_, &FileWatch::deleted, this, [this] {
    if (listing()) changedWhileListing_ = FileWatch::Change::Deleted;
    else reloadBar_->ShowDeleted(currentFile_);
  });
  // The find bar and the keys work on the view shown.
  connect(views_, &Views::shown, this, [this](QPlainTextEdit* view, DocumentText* text) {
    findBar_->SetView(view, text);
    EnableCommands();
    ShowCaption();
  });
  // While a form is made: how far it has come, in the caption.
  connect(pump_, &FormPump::progressed, this, [this](const QString& name, int percent, int) {
    making_ = tr("%1: listing, %2% (Escape ends it)").arg(name).arg(percent);
    ShowCaption();
  });
  connect(pump_, &FormPump::started, this,
          [this] { making_ = tr("%1: listing (Escape ends it)").arg(QFileInfo(listed_).fileName()); });
  FormPump* source = views_->source()->pump();
  connect(source, &FormPump::progressed, this, [this](const QString& name, int, int lines) {
    making_ = tr("%1: making the source, %2 lines (Escape stops it)").arg(name).arg(lines);
    ShowCaption();
  });
  connect(source, &FormPump::started, this,
          [this] { making_ = tr("%1: making the source (Escape stops it)").arg(QFileInfo(currentFile_).fileName()); });
  for (FormPump* pump : {pump_, source}) {
    connect(pump, &FormPump::finished, this, [this] { making_.clear(); });
  }
  connect(gate_, &CommandGate::changed, this, [this] {
    // A source stopped for a command that made nothing anew leaves the listing shown.
    if (gate_->Idle() && views_->SourceWanted() && views_->source()->madeFrom().isEmpty()) views_->ShowListing();
    EnableCommands();
    ShowCaption();
  });
  connect(views_, &Views::sourceMade, this, [this] {
    EnableCommands();
    ShowCaption();
  });
}

void TForm1::CreateView() {
  // The reload bar sits above the views and the find bar below them; the
  // view shown fills everything while both are closed.
  auto* client = new QWidget(this);
  views_ = new Views(client, gate_);
  Memo1 = views_->listing();
  SetViewFont(fontPixels_);
  reloadBar_ = new ReloadBar(client);
  findBar_ = new FindBar(Memo1, views_->listingText(), client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(reloadBar_);
  layout->addWidget(views_->keptNotice());
  layout->addWidget(views_->notesNotice());
  layout->addWidget(views_->stack());
  layout->addWidget(findBar_);
  setCentralWidget(client);
}

void TForm1::SetViewFont(int pixels) {
  // fontconfig maps Courier New to a metric-compatible face where it is missing.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(pixels);
  font.setBold(true);
  views_->SetFont(font);
}

void TForm1::CreateShortcuts() {
  const auto shortcut = [this](const QKeySequence& keys, auto action) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
  };
  shortcut(QKeySequence::Find, [this] { findBar_->Open(); });
  // F3 with nothing to find yet opens the bar to type it.
  shortcut(QKeySequence(Qt::Key_F3), [this] {
    if (findBar_->text()->text().isEmpty()) findBar_->Open();
    else findBar_->Find({});
  });
  shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { findBar_->Find(QTextDocument::FindBackward); });
  // Ctrl+= as well as Ctrl++: the plus sign needs Shift on most keyboards.
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { Zoom(1); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { Zoom(1); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { Zoom(-1); });
  shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { ZoomReset(); });
}

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, WhileMaking rule,
                            void (TForm1::*handler)(), const QKeySequence& keys) {
  return AddCommand(
      menu, name, caption, rule, [this, handler] { (this->*handler)(); }, keys);
}

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, WhileMaking rule,
                            const std::function<void()>& handler, const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(keys);
  connect(action, &QAction::triggered, this, [this, rule, caption, handler] { gate_->Run(rule, caption, handler); });
  return action;
}

void TForm1::CreateNotesMenu() {
  notesCommands_ = new NotesCommands(this, views_);
  NotesCommands* notes = notesCommands_;
  Notes1 = MainMenu1->insertMenu(Help1->menuAction(), new QMenu(tr("Notes"), this))->menu();
  Notes1->setObjectName(QStringLiteral("Notes1"));
  // The notes are taken in the source made: they wait for it.
  const WhileMaking wait = WhileMaking::Wait;
  RenameLabel1 = AddCommand(
      Notes1, "RenameLabel1", tr("Rename Label..."), wait, [notes] { notes->Rename(); }, QKeySequence(Qt::Key_F2));
  Comment1 = AddCommand(
      Notes1, "Comment1", tr("Comment..."), wait, [notes] { notes->Comment(); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
  MarkCode1 = AddCommand(
      Notes1, "MarkCode1", tr("Mark as Code"), wait, [notes] { notes->Mark(p18dis::MarkKind::Code); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  MarkData1 = AddCommand(
      Notes1, "MarkData1", tr("Mark as Data"), wait, [notes] { notes->Mark(p18dis::MarkKind::Data); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  Unmark1 = AddCommand(
      Notes1, "Unmark1", tr("Remove Mark"), wait, [notes] { notes->Unmark(); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U));
  Notes1->addSeparator();
  UndoNote1 = AddCommand(
      Notes1, "UndoNote1", tr("Undo Note"), wait, [notes] { notes->Undo(); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  RedoNote1 = AddCommand(
      Notes1, "RedoNote1", tr("Redo Note"), wait, [notes] { notes->Redo(); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
  Notes1->addSeparator();
  CrossReferences1 = AddCommand(
      Notes1, "CrossReferences1", tr("Cross-references..."), wait, [notes] { notes->CrossReferences(); },
      QKeySequence(Qt::SHIFT | Qt::Key_F12));
  connect(views_->notes(), &NotesBook::changed, this, &TForm1::EnableCommands);
  views_->source()->navigator()->AddMenuActions(
      {RenameLabel1, Comment1, MarkCode1, MarkData1, Unmark1, CrossReferences1});

  routines_ = new RoutinesDock(this);
  addDockWidget(Qt::RightDockWidgetArea, routines_);
  routines_->hide();
  ViewRoutines1 = routines_->toggleViewAction();
  ViewRoutines1->setObjectName(QStringLiteral("ViewRoutines1"));
  ViewRoutines1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R));
  View1->addAction(ViewRoutines1);
  connect(views_, &Views::sourceMade, this, [this] { routines_->Show(views_->source()->made().program.get()); });
  connect(routines_, &RoutinesDock::goTo, this, [this](p18dis::ByteAddress address) {
    gate_->Run(WhileMaking::Wait, tr("Go To"), [this, address] { GoToInTheSource(address); });
  });
}

void TForm1::GoToInTheSource(p18dis::ByteAddress address) {
  if (!views_->SourceShown()) ViewSourceClick();
  if (!views_->SourceShown()) return;
  views_->source()->GoTo(address);
  views_->source()->view()->setFocus();
}

void TForm1::CreateMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  File1 = MainMenu1->addMenu(tr("File"));
  File1->setObjectName(QStringLiteral("File1"));
  // Each command's rule while a listing or a source is made: its dialog
  // opens at once (what it then makes stops the making), it waits for
  // what it reads to be whole, or it stops what it replaces.
  Open1 =
      AddCommand(File1, "Open1", tr("Open"), WhileMaking::Run, &TForm1::Open1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveAs = AddCommand(File1, "SaveAs", tr("Save As"), WhileMaking::Wait, &TForm1::SaveAsClick,
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  for (const p18dis::OutputForm& form : p18dis::OutputForms()) {
    if (form.exportCaption.empty()) continue;
    // The caption ends a literal of the table. An export reads the file
    // from disk for itself, with a share of the packs.
    QAction* action = AddCommand(File1, "", QCoreApplication::translate("OutputForm", form.exportCaption.data()),
                                 WhileMaking::Run, [this, &form] { ExportClick(form); });
    exports_.push_back(action);
    if (form.kind == p18dis::FormKind::Source) {
      ExportSource1 = action;
      ExportSource1->setObjectName(QStringLiteral("ExportSource1"));
    }
  }
  Reload1 =
      AddCommand(File1, "Reload1", tr("Reload"), WhileMaking::Stop, &TForm1::ReloadClick, QKeySequence(Qt::Key_F5));
  RecentFiles1 = File1->addMenu(tr("Recent Files"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::ShowRecentFiles);
  Save1 = File1->addSeparator();
  Save1->setObjectName(QStringLiteral("Save1"));
  Exit1 = AddCommand(File1, "Exit1", tr("Exit"), WhileMaking::Stop, &TForm1::Exit1Click,
                     QKeySequence(Qt::CTRL | Qt::Key_Q));
  View1 = MainMenu1->addMenu(tr("View"));
  View1->setObjectName(QStringLiteral("View1"));
  ViewSource1 = AddCommand(View1, "ViewSource1", tr("Source"), WhileMaking::Stop, &TForm1::ViewSourceClick,
                           QKeySequence(Qt::CTRL | Qt::Key_U));
  ViewListing1 = AddCommand(View1, "ViewListing1", tr("Listing"), WhileMaking::Stop, &TForm1::ViewListingClick);
  ViewPart1 = AddCommand(View1, "ViewPart1", tr("Part..."), WhileMaking::Run, &TForm1::ViewPartClick);
  ViewPacks1 = AddCommand(View1, "ViewPacks1", tr("Packs Folder..."), WhileMaking::Run, &TForm1::ViewPacksClick);
  for (QAction* view : {ViewSource1, ViewListing1}) view->setCheckable(true);
  ViewListing1->setChecked(true);
  Help1 = MainMenu1->addMenu(tr("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Keys1 = AddCommand(Help1, "Keys1", tr("Keys"), WhileMaking::Run, &TForm1::KeysClick);
  About1 = AddCommand(Help1, "About1", tr("About"), WhileMaking::Run, &TForm1::About1Click);
  CreateNotesMenu();

  AssignAccessLetters(MainMenu1->actions());
  AssignAccessLetters(File1->actions());
  AssignAccessLetters(View1->actions());
  AssignAccessLetters(Notes1->actions());
  AssignAccessLetters(Help1->actions());
}

// The files listed last, numbered; one that is gone says so when chosen.
void TForm1::ShowRecentFiles() {
  RecentFiles1->clear();
  const QStringList files = recent_.Files();
  // A long path is cut in its middle, where its folders are, and a menu
  // would take its "&" for the mark of an access letter.
  const int widest = RecentFiles1->fontMetrics().averageCharWidth() * 60;
  for (qsizetype i = 0; i < files.size(); ++i) {
    QString shown = RecentFiles1->fontMetrics().elidedText(Native(files[i]), Qt::ElideMiddle, widest);
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* entry = RecentFiles1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
    entry->setToolTip(Native(files[i]));
    const QString file = files[i];
    connect(entry, &QAction::triggered, this, [this, file] { OpenRecent(file); });
  }
  if (files.isEmpty()) RecentFiles1->addAction(tr("No files listed yet"))->setEnabled(false);
}

void TForm1::OpenRecent(const QString& fileName) {
  gate_->Run(WhileMaking::Run, tr("Recent Files"), [this, fileName] {
    if (!QFileInfo::exists(fileName)) {
      recent_.Remove(fileName);
      throw CommandFailure(tr("File not found"),
                           tr("%1 is gone; it is no longer among the recent files.").arg(Native(fileName)));
    }
    ListFile(fileName);
  });
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fit_->Shown();
}

bool TForm1::event(QEvent* event) {
  const bool handled = QMainWindow::event(event);
  // Events come while the window is made, before it is fitted.
  if (fit_) fit_->Handled(event);
  return handled;
}

bool TForm1::listing() const { return pump_->Running(); }

void TForm1::closeEvent(QCloseEvent* event) {
  pump_->Cancel();
  views_->source()->pump()->Cancel();
  QMainWindow::closeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == Memo1->viewport() || watched == views_->source()->view()->viewport()) &&
      event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      if (wheel->angleDelta().y() != 0) Zoom(wheel->angleDelta().y() > 0 ? 1 : -1);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::Zoom(int steps) {
  fontPixels_ = std::clamp(fontPixels_ + steps, kSmallestFontPixels, kLargestFontPixels);
  SetViewFont(fontPixels_);
  QSettings().setValue(kFontPixelsKey, fontPixels_);
}

void TForm1::ZoomReset() { Zoom(kDesignedFontPixels - fontPixels_); }

void TForm1::ListFile(const QString& fileName) {
  gate_->Run(WhileMaking::Stop, tr("Open"), [this, fileName] { StartListing(fileName); });
}

void TForm1::StartListing(const QString& fileName, std::function<void()> then) {
  // A file that cannot be opened, or is no regular file, leaves the view,
  // its edits and the caption as they were.
  FormPump::Job job;
  try {
    job.file = std::make_unique<p18dis::FileByteSource>(QFile::encodeName(fileName).toStdString(),
                                                        p18dis::FileKinds::RegularOnly);
  } catch (const p18dis::InputError& failure) {
    throw FailureIn(fileName, failure);
  }
  job.form = &p18dis::FormOf(p18dis::FormKind::Listing);
  job.fileName = fileName;
  job.request = {QFileInfo(fileName).fileName().toStdString(), {}, {}};
  job.state = state_;
  // A file that opens is listed into a cleared view; one that fails part
  // way leaves the lines listed before the failure.
  views_->listingLabels()->Forget();
  Memo1->setPlaceholderText({});
  // The listing is no edit to undo, and undo would keep a second copy of it.
  Memo1->document()->setUndoRedoEnabled(false);
  Memo1->clear();
  views_->StartListing(fileName);
  listed_ = fileName;
  stoppedAt_.reset();
  afterListing_ = std::move(then);
  watch_->Watch(fileName);
  changedWhileListing_.reset();
  reloadBar_->hide();
  pump_->Start(std::move(job));
}

void TForm1::Listed(const FormPump::Outcome& outcome) {
  Memo1->document()->setUndoRedoEnabled(true);
  views_->Listed(outcome.lines);
  const std::function<void()> then = std::exchange(afterListing_, nullptr);
  // A malformed field leaves the lines before it: those of this file; a
  // file that cannot be read through leaves none of its own.
  if (outcome.failure && outcome.failure->line() == 0) SetCurrentFile({});
  else SetCurrentFile(listed_);
  stoppedAt_ = outcome.cancelled ? std::optional(outcome.percent) : std::nullopt;
  ShowCaption();
  if (outcome.records == 0 && !outcome.cancelled && !outcome.failure) {
    Memo1->setPlaceholderText(tr("No data records in %1").arg(QFileInfo(listed_).fileName()));
  }
  if (changedWhileListing_ == FileWatch::Change::Changed) reloadBar_->ShowChanged(listed_);
  if (changedWhileListing_ == FileWatch::Change::Deleted) reloadBar_->ShowDeleted(listed_);
  changedWhileListing_.reset();
  if (outcome.failure) {
    RunCommand(this, [&] { throw FailureIn(listed_, *outcome.failure); });
    return;
  }
  // The source shown, or asked for, is made again from what was listed.
  if (views_->SourceWanted() && !currentFile_.isEmpty() && !outcome.cancelled) {
    views_->MakeWantedSource(currentFile_, then);
    return;
  }
  if (then) then();
}

void TForm1::ListAtStart(const QString& fileName) {
  QTimer::singleShot(0, this, [this, fileName] { ListFile(fileName); });
}

void TForm1::SetCurrentFile(const QString& fileName) {
  currentFile_ = fileName;
  if (fileName.isEmpty()) watch_->Watch({});
  EnableCommands();
  ShowCaption();
  if (!fileName.isEmpty()) recent_.Add(fileName);
}

void TForm1::EnableCommands() {
  const bool listed = !currentFile_.isEmpty();
  for (QAction* action : {Reload1, ViewSource1, ViewPart1}) action->setEnabled(listed);
  for (QAction* action : exports_) action->setEnabled(listed);
  // The notes are taken in the listed file's source, not in the listing.
  const bool notes = views_->NotesCanBeTaken();
  for (QAction* action : {RenameLabel1, Comment1, MarkCode1, MarkData1, Unmark1, CrossReferences1}) {
    action->setEnabled(notes);
  }
  UndoNote1->setEnabled(notes && views_->notes()->CanUndo());
  RedoNote1->setEnabled(notes && views_->notes()->CanRedo());
}

void TForm1::RefuseTheListedFile(const QString& target) const {
  if (currentFile_.isEmpty() || !IsSameFile(target, currentFile_)) return;
  throw CommandFailure(tr("%1 is the HEX file being listed").arg(QFileInfo(target).fileName()),
                       tr("It is not written over: choose another name. The file and the view stay as they are."));
}

void TForm1::Open1Click() {
  // The dialog opens over a listing under way, which runs on; a file chosen ends it.
  if (const auto fileName =
          OpenDialog1->Choose(tr("HEX files (*.hex)|*.HEX|Text files (*.txt)|*.TXT|All files (*.*)|*.*"))) {
    ListFile(*fileName);
  }
}

void TForm1::SaveAsClick() {
  // The view's text as it stands; the source's name is gpasm's usual one.
  const bool source = views_->SourceShown();
  SaveDialog1->setDefaultSuffix(source ? QStringLiteral("asm") : QStringLiteral("ASM"));
  if (const auto fileName =
          SaveDialog1->Choose(tr("ASM files (*.asm)|*.ASM|Text files (*.txt)|*.TXT|All files (*.*)|*.*"))) {
    RefuseTheListedFile(*fileName);
    SaveListing(*fileName, views_->Shown()->toPlainText());
    if (source) views_->source()->SetSaved();
  }
}

void TForm1::ExportClick(const p18dis::OutputForm& form) {
  if (currentFile_.isEmpty()) return;
  std::optional<p18dis::Part> part;
  if (form.namesPart) {
    // The part the notes name comes first, as it does for the source view.
    const std::optional<std::string>& noted = views_->notes()->notes().part;
    PartDialog chooser(noted ? QString::fromStdString(*noted)
                             : QString::fromStdString(PartFor(currentFile_, views_->packs()).part.Name()),
                       views_->packs(), this);
    if (chooser.exec() != QDialog::Accepted) return;
    p18dis::PartLookup chosen = p18dis::LookUpPart(chooser.Part().toStdString(), views_->packs());
    RememberPart(QString::fromStdString(chosen.canonical));
    part = std::move(chosen.part);
  }
  ExportDialog1->setDefaultSuffix(QStringLiteral("ASM"));
  // The listed file's name offered, as gpasm names a source.
  const auto fileName =
      ExportDialog1->Choose(tr("ASM files (*.asm)|*.ASM|Text files (*.txt)|*.TXT|All files (*.*)|*.*"),
                            QFileInfo(currentFile_).completeBaseName() + QStringLiteral(".asm"));
  if (!fileName) return;
  RefuseTheListedFile(*fileName);
  if (QFileInfo::exists(*fileName) &&
      !AskBeforeReplacing(this, tr("Export"),
                          tr("%1 already exists. Replace it?").arg(QFileInfo(*fileName).fileName()))) {
    return;
  }
  const BusyCursor busy;
  ExportForm(form, currentFile_, *fileName, part, *views_->notes());
}

void TForm1::ReloadClick() {
  if (currentFile_.isEmpty()) return;
  // A copy: listing again changes the current file.
  const QString fileName = currentFile_;
  if (!QFileInfo::exists(fileName)) {
    reloadBar_->ShowDeleted(fileName);
    throw CommandFailure(tr("File not found"), tr("in %1").arg(Native(fileName)));
  }
  // The view shown stays, the listing or the source made again, with the caret where it was.
  const Views::Place place = views_->CaretPlace();
  StartListing(fileName, [this, place] { views_->Return(place); });
}

void TForm1::ViewSourceClick() {
  // Again, back to the listing; a source being made is stopped by the gate first.
  if (views_->SourceShown()) {
    views_->ShowListing();
    return;
  }
  if (!currentFile_.isEmpty()) views_->ShowSource(currentFile_);
}

void TForm1::ViewListingClick() { views_->ShowListing(); }

void TForm1::ViewPartClick() {
  if (!currentFile_.isEmpty()) views_->ChoosePart(currentFile_);
}

void TForm1::ShowCaption() {
  QString caption = BaseCaption();
  if (!currentFile_.isEmpty()) {
    const QString listed = QFileInfo(currentFile_).fileName();
    // The user kept the edits of another file's source: the caption says whose it is.
    const std::optional<QString> kept = views_->KeptSourceOf();
    caption =
        kept ? tr("%1 - the source of %2, with your edits - %3").arg(listed, QFileInfo(*kept).fileName(), BaseCaption())
             : tr("%1 - %2").arg(listed, BaseCaption());
    // A listing ended early says how far it came.
    if (stoppedAt_) caption = tr("%1 (stopped at %2%) - %3").arg(listed).arg(*stoppedAt_).arg(BaseCaption());
  }
  // What is being made, and the commands that wait for it.
  if (gate_->Making() && !making_.isEmpty()) {
    const QStringList waiting = gate_->Waiting();
    caption = making_ + (waiting.isEmpty() ? QString() : tr("; %1 waits").arg(waiting.join(tr(", ")))) + " - " +
              BaseCaption();
  }
  setWindowTitle(caption);
}

void TForm1::ViewPacksClick() {
  QFileDialog chooser(this, tr("Packs Folder"), PacksFolder().isEmpty() ? QDir::homePath() : PacksFolder());
  chooser.setObjectName(QStringLiteral("PacksDialog1"));
  chooser.setFileMode(QFileDialog::Directory);
  chooser.setOption(QFileDialog::ShowDirsOnly);
  chooser.setOption(QFileDialog::DontUseNativeDialog);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  RememberPacksFolder(chooser.selectedFiles().constFirst());
  views_->ReadPacks(currentFile_);
}

void TForm1::Exit1Click() { QCoreApplication::quit(); }

void TForm1::KeysClick() {
  const QString rows[][2] = {
      {tr("Ctrl+O, Ctrl+Shift+S, Ctrl+Q"), tr("File, Open / Save As / Exit")},
      {tr("F5"), tr("File, Reload: list the file again")},
      {tr("Escape"), tr("end a long listing where it stands, or stop the making of the source; close the find bar")},
      {tr("F12, Ctrl+click"), tr("go to the label under the caret or the mouse, or to the line's target")},
      {tr("Ctrl+G"), tr("go to a label or an address: a word address in the listing (L_3B06 or 3B06), a byte "
                        "address in the source (C_3B06, 3B06, or C_3B06+4 as its notes name a place)")},
      {tr("Ctrl+U"), tr("View, Source: the source of the listed file; again, back to the listing")},
      {tr("F2"), tr("Notes, Rename Label: name the label under the caret, or the caret's line")},
      {tr("Ctrl+Alt+N"), tr("Notes, Comment: a comment on the caret's line")},
      {tr("Ctrl+Alt+C, Ctrl+Alt+D, Ctrl+Alt+U"), tr("mark the selected lines as code / as data / take the mark away")},
      {tr("Ctrl+Alt+Z, Ctrl+Alt+Y"), tr("undo / redo a note")},
      {tr("Shift+F12"), tr("cross-references: every place that uses the label, register or RAM under the caret")},
      {tr("Ctrl+Alt+R"), tr("View, Routines: the list of routines beside the view")},
      {tr("Alt+Left, Alt+Right"), tr("back to where a jump started, forward again")},
      {tr("Ctrl+F"), tr("open the find bar")},
      {tr("Enter, F3 / Shift+F3"), tr("next / previous match")},
      {tr("Shift+F10, Menu"), tr("the view's context menu")},
      {tr("Ctrl+plus, Ctrl+minus, Ctrl+wheel"), tr("larger / smaller text")},
      {tr("Ctrl+0"), tr("text of the designed size")},
  };
  QString table = QStringLiteral("<table cellspacing=\"4\">");
  for (const auto& [keys, action] : rows) {
    table += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(keys.toHtmlEscaped(), action.toHtmlEscaped());
  }
  table += QStringLiteral("</table>");
  QMessageBox box(QMessageBox::NoIcon, tr("Keys"), table, QMessageBox::Ok, this);
  box.setTextFormat(Qt::RichText);
  box.exec();
}

void TForm1::About1Click() {
  QMessageBox box(QMessageBox::NoIcon, tr("About"),
                  tr("p18dis %1, copyright \u00A9 2026 p18dis contributors").arg(QStringLiteral(P18DIS_VERSION)),
                  QMessageBox::Ok, this);
  box.exec();
}
