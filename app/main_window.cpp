#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <string>

#include "app/access_letters.h"
#include "app/error_display.h"
#include "app/file_dialog.h"
#include "app/file_drop.h"
#include "app/find_bar.h"
#include "app/form_export.h"
#include "app/label_navigator.h"
#include "app/reload_bar.h"
#include "app/save_listing.h"
#include "listing/line_sink.h"
#include "listing/list_hex_file.h"
#include "listing/listing_error.h"
#include "listing/output_forms.h"

namespace {

constexpr QSize kOuterSize(585, 508);
constexpr QPoint kPosition(190, 105);

// The lines listed so far as the view's text, without a line break after
// the last. The listing is collected as one text and handed to the view in
// a single step: far faster than appending tens of thousands of lines one by one.
QString ViewText(p18dis::TextSink& listing) {
  std::string lines = listing.Take();
  if (!lines.empty()) lines.pop_back();
  return QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size()));
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The window's caption before any file is listed; a listed file's name goes before it.
QString BaseCaption() { return QCoreApplication::translate("TForm1", "Microchip 18FXX2 disassembler"); }

}  // namespace

TForm1::TForm1(p18dis::DecoderState& state, QWidget* parent)
    : QMainWindow(parent), state_(state), watcher_(new QFileSystemWatcher(this)) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(BaseCaption());
  setBackgroundRole(QPalette::Button);
  move(kPosition);
  resize(kOuterSize);
  CreateView();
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
  SetCurrentFile({});

  auto* drop = new FileDrop([this](const QString& file) { RunCommand(this, [this, file] { ListFile(file); }); }, this);
  setAcceptDrops(true);
  installEventFilter(drop);
  Memo1->viewport()->installEventFilter(drop);

  // A rebuilt firmware file is offered for listing again, never listed behind the user's back.
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
    if (path != currentFile_) return;
    reloadBar_->Show(path);
    // A file replaced by renaming another over it is no longer watched.
    if (!watcher_->files().contains(path) && QFileInfo::exists(path)) watcher_->addPath(path);
  });
  connect(reloadBar_, &ReloadBar::reloadRequested, this, [this] { RunCommand(this, [this] { ReloadClick(); }); });
}

void TForm1::CreateView() {
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  QPalette colours = Memo1->palette();
  colours.setColor(QPalette::Base, Qt::black);
  colours.setColor(QPalette::Text, QColor(0x00, 0xFF, 0x00));
  Memo1->setPalette(colours);
  // fontconfig maps Courier New to a metric-compatible face where it is missing.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(13);
  font.setBold(true);
  Memo1->setFont(font);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  navigator_ = new LabelNavigator(Memo1);

  // The reload bar sits above the view and the find bar below it; the view
  // fills everything while both are closed.
  auto* client = new QWidget(this);
  reloadBar_ = new ReloadBar(client);
  findBar_ = new FindBar(Memo1, client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(reloadBar_);
  layout->addWidget(Memo1);
  layout->addWidget(findBar_);
  setCentralWidget(client);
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
}

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)(),
                            const QKeySequence& keys) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  action->setShortcut(keys);
  ConnectCommand(action, this, [this, handler] { (this->*handler)(); });
  return action;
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
  }
  ExportSource1 = exports_.front();
  ExportSource1->setObjectName(QStringLiteral("ExportSource1"));
  Reload1 = AddCommand(File1, "Reload1", tr("Reload"), &TForm1::ReloadClick, QKeySequence(Qt::Key_F5));
  RecentFiles1 = File1->addMenu(tr("Recent Files"));
  RecentFiles1->setObjectName(QStringLiteral("RecentFiles1"));
  connect(RecentFiles1, &QMenu::aboutToShow, this, &TForm1::ShowRecentFiles);
  Save1 = File1->addSeparator();
  Save1->setObjectName(QStringLiteral("Save1"));
  Exit1 = AddCommand(File1, "Exit1", tr("Exit"), &TForm1::Exit1Click, QKeySequence(Qt::CTRL | Qt::Key_Q));
  Help1 = MainMenu1->addMenu(tr("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = AddCommand(Help1, "About1", tr("About"), &TForm1::About1Click);

  AssignAccessLetters(MainMenu1->actions());
  AssignAccessLetters(File1->actions());
  AssignAccessLetters(Help1->actions());
}

// The files listed last, numbered; one that is gone says so when chosen.
void TForm1::ShowRecentFiles() {
  RecentFiles1->clear();
  const QStringList files = recent_.Files();
  for (qsizetype i = 0; i < files.size(); ++i) {
    QAction* entry =
        RecentFiles1->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(files[i])));
    const QString file = files[i];
    connect(entry, &QAction::triggered, this, [this, file] { RunCommand(this, [this, file] { OpenRecent(file); }); });
  }
  if (files.isEmpty()) RecentFiles1->addAction(tr("No files listed yet"))->setEnabled(false);
}

void TForm1::OpenRecent(const QString& fileName) {
  if (!QFileInfo::exists(fileName)) {
    recent_.Remove(fileName);
    throw CommandFailure(
        tr("File not found"),
        tr("%1 is gone; it is no longer among the recent files.").arg(QDir::toNativeSeparators(fileName)));
  }
  ListFile(fileName);
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (sized_) return;
  sized_ = true;
  // The designed size is the outer size, frame included.
  if (const QWindow* window = windowHandle()) resize(kOuterSize.shrunkBy(window->frameMargins()));
}

void TForm1::ListFile(const QString& fileName) {
  // The view is cleared by taking the new text, also when the listing fails:
  // then it shows the lines listed before the failure, or none.
  const WaitCursor wait;
  p18dis::TextSink listing;
  navigator_->Forget();
  try {
    p18dis::ListHexFile(QFile::encodeName(fileName).toStdString(), listing, state_);
  } catch (const p18dis::ListingError& failure) {
    Memo1->setPlainText(ViewText(listing));
    // A malformed field leaves the lines before it: those of this file.
    SetCurrentFile(failure.line() != 0 ? fileName : QString());
    throw FailureIn(fileName, failure);
  }
  Memo1->setPlainText(ViewText(listing));
  SetCurrentFile(fileName);
}

void TForm1::ListAtStart(const QString& fileName) {
  QTimer::singleShot(0, this, [this, fileName] { RunCommand(this, [this, fileName] { ListFile(fileName); }); });
}

void TForm1::SetCurrentFile(const QString& fileName) {
  if (!currentFile_.isEmpty()) watcher_->removePath(currentFile_);
  currentFile_ = fileName;
  reloadBar_->hide();
  for (QAction* action : exports_) action->setEnabled(!fileName.isEmpty());
  Reload1->setEnabled(!fileName.isEmpty());
  if (fileName.isEmpty()) {
    setWindowTitle(BaseCaption());
    return;
  }
  setWindowTitle(tr("%1 - %2").arg(QFileInfo(fileName).fileName(), BaseCaption()));
  recent_.Add(fileName);
  watcher_->addPath(fileName);
}

void TForm1::Open1Click() {
  if (const auto fileName =
          OpenDialog1->Choose(tr("HEX files (*.hex)|*.HEX|Text files (*.txt)|*.TXT|All files (*.*)|*.*"))) {
    ListFile(*fileName);
  }
}

void TForm1::SaveAsClick() {
  SaveDialog1->setDefaultSuffix(QStringLiteral("ASM"));
  if (const auto fileName =
          SaveDialog1->Choose(tr("ASM files (*.asm)|*.ASM|Text files (*.txt)|*.TXT|All files (*.*)|*.*"))) {
    SaveListing(*fileName, Memo1->toPlainText());
  }
}

void TForm1::ExportClick(const p18dis::OutputForm& form) {
  if (currentFile_.isEmpty()) return;
  ExportDialog1->setDefaultSuffix(QStringLiteral("ASM"));
  if (const auto fileName =
          ExportDialog1->Choose(tr("ASM files (*.asm)|*.ASM|Text files (*.txt)|*.TXT|All files (*.*)|*.*"))) {
    const WaitCursor wait;
    ExportForm(form, currentFile_, *fileName);
  }
}

void TForm1::ReloadClick() {
  if (!currentFile_.isEmpty()) ListFile(currentFile_);
}

void TForm1::Exit1Click() { QCoreApplication::quit(); }

void TForm1::About1Click() {
  QMessageBox box(QMessageBox::NoIcon, tr("About"),
                  tr("p18dis %1, copyright \u00A9 2026 p18dis contributors").arg(QStringLiteral(P18DIS_VERSION)),
                  QMessageBox::Ok, this);
  box.exec();
}
