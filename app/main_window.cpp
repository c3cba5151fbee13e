#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>
#include <string>

#include "app/access_letters.h"
#include "app/error_display.h"
#include "app/file_dialog.h"
#include "app/file_drop.h"
#include "app/find_bar.h"
#include "app/label_navigator.h"
#include "app/save_listing.h"
#include "listing/line_sink.h"
#include "listing/list_hex_file.h"

namespace {

constexpr QSize kOuterSize(585, 508);
constexpr QPoint kPosition(190, 105);

// Collects the listing as one text, handed to the view in a single step:
// far faster than appending tens of thousands of lines one by one.
class ViewText : public p18dis::LineSink {
 public:
  ViewText() : LineSink("\n") {}

  // The lines so far, without a line break after the last.
  QString Take() {
    Flush();
    if (!text_.empty()) text_.pop_back();
    return QString::fromLatin1(text_.data(), static_cast<qsizetype>(text_.size()));
  }

 private:
  void Drain(std::string_view lines) override { text_ += lines; }

  std::string text_;
};

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

TForm1::TForm1(p18dis::DecoderState& state, QWidget* parent) : QMainWindow(parent), state_(state) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(tr("Microchip 18FXX2 disassembler"));
  setBackgroundRole(QPalette::Button);
  move(kPosition);
  resize(kOuterSize);
  CreateView();
  OpenDialog1 = new FileDialog(this, QFileDialog::AcceptOpen);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
  SaveDialog1 = new FileDialog(this, QFileDialog::AcceptSave);
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  CreateMenus();
  CreateShortcuts();

  auto* drop = new FileDrop([this](const QString& file) { RunCommand(this, [this, file] { ListFile(file); }); }, this);
  setAcceptDrops(true);
  installEventFilter(drop);
  Memo1->viewport()->installEventFilter(drop);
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

  // The find bar sits below the view, which fills everything while the bar is closed.
  auto* client = new QWidget(this);
  findBar_ = new FindBar(Memo1, client);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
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

QAction* TForm1::AddCommand(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QLatin1String(name));
  ConnectCommand(action, this, [this, handler] { (this->*handler)(); });
  return action;
}

void TForm1::CreateMenus() {
  MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  File1 = MainMenu1->addMenu(tr("File"));
  File1->setObjectName(QStringLiteral("File1"));
  Open1 = AddCommand(File1, "Open1", tr("Open"), &TForm1::Open1Click);
  SaveAs = AddCommand(File1, "SaveAs", tr("Save As"), &TForm1::SaveAsClick);
  Save1 = File1->addSeparator();
  Save1->setObjectName(QStringLiteral("Save1"));
  Exit1 = AddCommand(File1, "Exit1", tr("Exit"), &TForm1::Exit1Click);
  Help1 = MainMenu1->addMenu(tr("Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About1 = AddCommand(Help1, "About1", tr("About"), &TForm1::About1Click);

  AssignAccessLetters(MainMenu1->actions());
  AssignAccessLetters(File1->actions());
  AssignAccessLetters(Help1->actions());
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
  ViewText text;
  const auto show = [&] { Memo1->setPlainText(text.Take()); };
  try {
    p18dis::ListHexFile(QFile::encodeName(fileName).toStdString(), text, state_);
  } catch (...) {
    show();
    throw;
  }
  show();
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

void TForm1::Exit1Click() { QCoreApplication::quit(); }

void TForm1::About1Click() {
  QMessageBox box(QMessageBox::NoIcon, tr("About"),
                  tr("p18dis %1, copyright \u00A9 2026 p18dis contributors").arg(QStringLiteral(P18DIS_VERSION)),
                  QMessageBox::Ok, this);
  box.exec();
}
