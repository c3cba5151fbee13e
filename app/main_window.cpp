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
      fontPixels_(std::clamp(QSettings().value(kFontPixelsKey, kDesignedFontPixels).toInt(), kSmallestFontPixels,
                             kLargestFontPixels)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(BaseCaption());
  setBackgroundRole(QPalette::Button);
  fit_ = std::make_unique<ScreenFit>(this, kPosition, kOuterSize);
  CreateView();
  pump_ = new FormPump(this, Memo1, views_->listingText(), &state);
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

  auto* drop = new FileDrop(
      [this](const QString& file) { RunCommand(this, [this, file] { WhenIdle([this, file] { ListFile(file); }); }); },
      this);
  setAcceptDrops(true);
  installEventFilter(drop);
  for (QPlainTextEdit* view : {Memo1, views_->source()->view()}) {
    view->viewport()->installEventFilter(drop);
    view->viewport()->installEventFilter(this);  // Ctrl+wheel zooms
  }

  connect(reloadBar_, &ReloadBar::reloadRequested, this, [this] { RunCommand(this, [this] { ReloadClick(); }); });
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
  // What Save As and the exports would write is not whole while a listing runs.
  connect(pump_, &FormPump::started, this, [this] {
    SaveAs->setEnabled(false);
    for (QAction* action : exports_) action->setEnabled(false);
  });
  connect(pump_, &FormPump::finished, this, [this](const FormPump::Outcome& outcome) {
    SaveAs->setEnabled(true);
    Memo1->document()->setUndoRedoEnabled(true);
    views_->Listed(pump_->TakeAddressLines());
    Listed(outcome);
  });
  // The find bar and the keys work on the view shown.
  connect(views_, &Views::shown, this, [this](QPlainTextEdit* view, DocumentText* text) {
    findBar_->SetView(view, text);
    ViewSource1->setChecked(view != Memo1);
    ViewListing1->setChecked(view == Memo1);
    ShowCaption();
  });
  connect(pump_, &FormPump::progressed, this, [this](const QString& name, int percent, int) {
    setWindowTitle(tr("%1: listing, %2% (Escape ends it) - %3").arg(name).arg(percent).arg(BaseCaption()));
  });
  // While the source is made: its lines so far in the caption, and nothing saved of a source not yet whole.
  FormPump* source = views_->source()->pump();
  connect(source, &FormPump::progressed, this, [this](const QString& name, int, int lines) {
    setWindowTitle(
        tr("%1: making the source, %2 lines (Escape stops it) - %3").arg(name).arg(lines).arg(BaseCaption()));
  });
  connect(source, &FormPump::started, this, [this] {
    setWindowTitle(
        tr("%1: making the source (Escape stops it) - %2").arg(QFileInfo(currentFile_).fileName(), BaseCaption()));
    SaveAs->setEnabled(false);
    for (QAction* action : exports_) action->setEnabled(false);
  });
  connect(source, &FormPump::finished, this, [this] {
    ShowCaption();
    SaveAs->setEnabled(true);
    for (QAction* action : exports_) action->setEnabled(!currentFile_.isEmpty());
  });
  connect(views_, &Views::sourceMade, this, &TForm1::ShowCaption);
}

void TForm1::CreateView() {
  // The reload bar sits above the views and the find bar below them; the
  // view shown fills everything while both are closed.
  auto* client = new QWidget(this);
  views_ = new Views(client);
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

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)(),
                            const QKeySequence& keys) {
  return AddCommand(
      menu, name, caption, [this, handler] { (this->*handler)(); }, keys);
}

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, const std::function<void()>& handler,
                            const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(keys);
  ConnectCommand(action, this, handler);
  return action;
}

void TForm1::CreateNotesMenu() {
  notesCommands_ = new NotesCommands(this, views_);
  NotesCommands* notes = notesCommands_;
  Notes1 = MainMenu1->insertMenu(Help1->menuAction(), new QMenu(tr("Notes"), this))->menu();
  Notes1->setObjectName(QStringLiteral("Notes1"));
  RenameLabel1 = AddCommand(
      Notes1, "RenameLabel1", tr("Rename Label..."), [notes] { notes->Rename(); }, QKeySequence(Qt::Key_F2));
  Comment1 = AddCommand(
      Notes1, "Comment1", tr("Comment..."), [notes] { notes->Comment(); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
  MarkCode1 = AddCommand(
      Notes1, "MarkCode1", tr("Mark as Code"), [notes] { notes->Mark(p18dis::MarkKind::Code); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  MarkData1 = AddCommand(
      Notes1, "MarkData1", tr("Mark as Data"), [notes] { notes->Mark(p18dis::MarkKind::Data); },
      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
  Unmark1 = AddCommand(
      Notes1, "Unmark1", tr("Remove Mark"), [notes] { notes->Unmark(); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U));
  Notes1->addSeparator();
  UndoNote1 = AddCommand(
      Notes1, "UndoNote1", tr("Undo Note"), [notes] { notes->Undo(); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z));
  RedoNote1 = AddCommand(
      Notes1, "RedoNote1", tr("Redo Note"), [notes] { notes->Redo(); }, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
  Notes1->addSeparator();
  CrossReferences1 = AddCommand(
      Notes1, "CrossReferences1", tr("Cross-references..."), [notes] { notes->CrossReferences(); },
      QKeySequence(Qt::SHIFT | Qt::Key_F12));
  const auto steps = [this] {
    UndoNote1->setEnabled(views_->notes()->CanUndo());
    RedoNote1->setEnabled(views_->notes()->CanRedo());
  };
  connect(views_->notes(), &NotesBook::changed, this, steps);
  steps();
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
  connect(routines_, &RoutinesDock::goTo, this,
          [this](p18dis::ByteAddress address) { RunCommand(this, [this, address] { GoToInTheSource(address); }); });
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
  Open1 = AddCommand(File1, "Open1", tr("Open"), &TForm1::Open1Click, QKeySequence(Qt::CTRL | Qt::Key_O));
  SaveAs =
      AddCommand(File1, "SaveAs", tr("Save As"), &TForm1::SaveAsClick, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  for (const p18dis::OutputForm& form : p18dis::OutputForms()) {
    if (form.exportCaption.empty()) continue;
    // The caption ends a literal of the table.
    QAction* action = File1->addAction(QCoreApplication::translate("OutputForm", form.exportCaption.data()));
    ConnectCommand(action, this, [this, &form] { ExportClick(form); });
    exports_.push_back(action);
    if (form.kind == p18dis::FormKind::Source) {
      ExportSource1 = action;
      ExportSource1->setObjectName(QStringLiteral("ExportSource1"));
    }
  }
  Reload1 = AddCommand(File1, "Reload1", tr("Reload"), &TForm1::ReloadClick, QKeySequence(Qt::Key_F5));
  RecentFiles1 = File1->addMenu(tr("Recent Files"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::ShowRecentFiles);
  Save1 = File1->addSeparator();
  Save1->setObjectName(QStringLiteral("Save1"));
  Exit1 = AddCommand(File1, "Exit1", tr("Exit"), &TForm1::Exit1Click, QKeySequence(Qt::CTRL | Qt::Key_Q));
  View1 = MainMenu1->addMenu(tr("View"));
  View1->setObjectName(QStringLiteral("View1"));
  ViewSource1 =
      AddCommand(View1, "ViewSource1", tr("Source"), &TForm1::ViewSourceClick, QKeySequence(Qt::CTRL | Qt::Key_U));
  ViewListing1 = AddCommand(View1, "ViewListing1", tr("Listing"), &TForm1::ViewListingClick);
  ViewPart1 = AddCommand(View1, "ViewPart1", tr("Part..."), &TForm1::ViewPartClick);
  ViewPacks1 = AddCommand(View1, "ViewPacks1", tr("Packs Folder..."), &TForm1::ViewPacksClick);
  for (QAction* view : {ViewSource1, ViewListing1}) view->setCheckable(true);
  ViewListing1->setChecked(true);
  Help1 = MainMenu1->addMenu(tr("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  Keys1 = AddCommand(Help1, "Keys1", tr("Keys"), &TForm1::KeysClick);
  About1 = AddCommand(Help1, "About1", tr("About"), &TForm1::About1Click);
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
    connect(entry, &QAction::triggered, this,
            [this, file] { RunCommand(this, [this, file] { WhenIdle([this, file] { OpenRecent(file); }); }); });
  }
  if (files.isEmpty()) RecentFiles1->addAction(tr("No files listed yet"))->setEnabled(false);
}

void TForm1::OpenRecent(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    recent_.Remove(fileName);
    throw CommandFailure(tr("File not found"),
                         tr("%1 is gone; it is no longer among the recent files.").arg(Native(fileName)));
  }
  ListFile(fileName);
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

void TForm1::ListFile(QString fileName) {
  // A file that cannot be opened, or is no regular file, leaves the view,
  // its edits and the caption as they were.
  std::unique_ptr<p18dis::FileByteSource> file;
  try {
    file = std::make_unique<p18dis::FileByteSource>(QFile::encodeName(fileName).toStdString(),
                                                    p18dis::FileKinds::RegularOnly);
  } catch (const p18dis::InputError& failure) {
    throw FailureIn(fileName, failure);
  }
  // A file that opens is listed into a cleared view; one that fails part
  // way leaves the lines listed before the failure.
  views_->listingLabels()->Forget();
  Memo1->setPlaceholderText({});
  // The listing is no edit to undo, and undo would keep a second copy of it.
  Memo1->document()->setUndoRedoEnabled(false);
  Memo1->clear();
  views_->StartListing(fileName);
  listed_ = fileName;
  watch_->Watch(fileName);
  changedWhileListing_.reset();
  reloadBar_->hide();
  try {
    pump_->List(fileName, std::move(file));
  } catch (const p18dis::InputError& failure) {
    throw FailureIn(fileName, failure);
  }
  // The source shown is made again from what was listed.
  if (views_->SourceShown() && !currentFile_.isEmpty()) views_->MakeSource(currentFile_);
}

void TForm1::Listed(const FormPump::Outcome& outcome) {
  // A malformed field leaves the lines before it: those of this file; a
  // file that cannot be read through leaves none of its own.
  if (outcome.failed && outcome.failureLine == 0) {
    SetCurrentFile({});
    return;
  }
  SetCurrentFile(listed_);
  if (outcome.cancelled) {
    setWindowTitle(
        tr("%1 (stopped at %2%) - %3").arg(QFileInfo(listed_).fileName()).arg(outcome.percent).arg(BaseCaption()));
  }
  if (outcome.records == 0 && !outcome.cancelled && !outcome.failed) {
    Memo1->setPlaceholderText(tr("No data records in %1").arg(QFileInfo(listed_).fileName()));
  }
  if (changedWhileListing_ == FileWatch::Change::Changed) reloadBar_->ShowChanged(listed_);
  if (changedWhileListing_ == FileWatch::Change::Deleted) reloadBar_->ShowDeleted(listed_);
  changedWhileListing_.reset();
}

void TForm1::ListAtStart(const QString& fileName) {
  QTimer::singleShot(0, this, [this, fileName] { RunCommand(this, [this, fileName] { ListFile(fileName); }); });
}

void TForm1::SetCurrentFile(const QString& fileName) {
  currentFile_ = fileName;
  if (fileName.isEmpty()) watch_->Watch({});
  for (QAction* action : {Reload1, ViewSource1, ViewPart1}) action->setEnabled(!fileName.isEmpty());
  for (QAction* action : exports_) action->setEnabled(!fileName.isEmpty());
  ShowCaption();
  if (!fileName.isEmpty()) recent_.Add(fileName);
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
    WhenIdle([this, file = *fileName] { ListFile(file); });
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
  const auto fileName =
      ExportDialog1->Choose(tr("ASM files (*.asm)|*.ASM|Text files (*.txt)|*.TXT|All files (*.*)|*.*"));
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
  WhenIdle([this] {
    if (currentFile_.isEmpty()) return;
    // A copy: listing again changes the current file.
    const QString fileName = currentFile_;
    if (!QFileInfo::exists(fileName)) {
      reloadBar_->ShowDeleted(fileName);
      throw CommandFailure(tr("File not found"), tr("in %1").arg(Native(fileName)));
    }
    // The view shown stays, the listing or the source made again, with the caret where it was.
    const Views::Place place = views_->CaretPlace();
    ListFile(fileName);
    views_->Return(place);
  });
}

void TForm1::ViewSourceClick() {
  // Asked again while the source is made, it stops the making for the listing.
  if (views_->source()->pump()->Running()) {
    ViewListingClick();
    return;
  }
  WhenIdle([this] {
    if (views_->SourceShown()) {
      views_->ShowListing();
      return;
    }
    if (!currentFile_.isEmpty()) views_->ShowSource(currentFile_);
  });
}

void TForm1::ViewListingClick() {
  WhenIdle([this] { views_->ShowListing(); });
}

void TForm1::ViewPartClick() {
  WhenIdle([this] {
    if (!currentFile_.isEmpty()) views_->ChoosePart(currentFile_);
  });
}

void TForm1::WhenIdle(std::function<void()> command) {
  // The source being made ends first, then any listing under way.
  FormPump* source = views_->source()->pump();
  if (source->Running()) {
    source->RunWhenIdle([this, command = std::move(command)] { pump_->RunWhenIdle(command); });
    return;
  }
  pump_->RunWhenIdle(std::move(command));
}

void TForm1::ShowCaption() {
  if (currentFile_.isEmpty()) {
    setWindowTitle(BaseCaption());
    return;
  }
  const QString listed = QFileInfo(currentFile_).fileName();
  // The user kept the edits of another file's source: the caption says whose it is.
  if (const std::optional<QString> kept = views_->KeptSourceOf()) {
    setWindowTitle(
        tr("%1 - the source of %2, with your edits - %3").arg(listed, QFileInfo(*kept).fileName(), BaseCaption()));
    return;
  }
  setWindowTitle(tr("%1 - %2").arg(listed, BaseCaption()));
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

void TForm1::Exit1Click() {
  pump_->Cancel();
  views_->source()->pump()->Cancel();
  QCoreApplication::quit();
}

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
