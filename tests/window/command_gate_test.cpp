// Every command of the File, View, Notes and Help menus, triggered while
// the source of a large image is being made, does what it does on an idle
// window: the window stays up, only one worker runs, and what the user
// then sees is the same. Each dialog a command opens is cancelled, each box
// closed, and the window is left as the same command on an idle window
// leaves it.
#include "app/command_gate.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/views/source_view.h"
#include "app/views/views.h"
#include "bench/hex_images.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/window_under_test.h"

using p18dis::testing::ScratchDirectory;

namespace {

// What a user sees once a command has run, and what it wrote.
struct Seen {
  bool sourceShown = false;
  QString shownText;
  QString caption;
  QString currentFile;
  QByteArray notes;
  bool routinesShown = false;
  QStringList boxes;  // each modal widget that came up: its class, title and text

  bool operator==(const Seen&) const = default;
};

QDebug operator<<(QDebug debug, const Seen& seen) {
  return debug << seen.sourceShown << seen.caption << seen.currentFile << seen.notes << seen.routinesShown << seen.boxes
               << seen.shownText.left(200);
}

// Cancels every dialog and closes every box that comes up, noting each.
class Canceller : public QObject {
 public:
  Canceller() {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return;
      QString seen = QString::fromLatin1(modal->metaObject()->className()) + u' ' + modal->windowTitle();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen += u' ' + box->text();
        box->done(box->escapeButton() ? QMessageBox::Cancel : QMessageBox::Ok);
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      boxes << seen;
    });
    timer_.start();
  }
  QStringList boxes;

 private:
  QTimer timer_;
};

}  // namespace

class CommandGateTest : public QObject {
  Q_OBJECT

 private:
  p18dis::testing::WindowUnderTest form_;
  std::unique_ptr<ScratchDirectory> directory_;
  QString file_;

  // Lists the image and asks for its source; waits for it only when `idle`.
  void StartTheSource(bool idle) {
    QVERIFY(form_.List(file_));
    form_.Action("ViewSource1")->trigger();
    if (idle) {
      QVERIFY(form_.Settle());
      QVERIFY(form_->views()->SourceShown());
      return;
    }
    // The making is under way, its first lines in the view.
    QVERIFY(QTest::qWaitFor([this] { return form_->views()->source()->view()->blockCount() > 1; },
                            p18dis::testing::kLongestWait));
    QVERIFY(form_->gate()->Making());
  }

  Seen Trigger(const QString& name, bool idle) {
    Seen seen;
    QFile::remove(file_ + QStringLiteral(".p18dis"));
    if (!form_.Start()) return seen;
    StartTheSource(idle);
    Canceller canceller;
    form_.Named<QAction>(name.toLatin1().constData())->trigger();
    if (!form_.Settle()) return seen;
    seen = {form_->views()->SourceShown(),
            form_->views()->Shown()->toPlainText(),
            form_->windowTitle(),
            form_->currentFile(),
            QByteArray::fromStdString(p18dis::testing::ReadBytes((file_ + QStringLiteral(".p18dis")).toStdString())),
            form_->findChild<QDockWidget*>()->isVisible(),
            canceller.boxes};
    form_.reset();
    return seen;
  }

 private slots:
  void initTestCase() {
    directory_ = std::make_unique<ScratchDirectory>();
    file_ = QString::fromStdString(directory_->Write(
        "pic18f8722-big.hex", p18dis::bench::Collect([](const auto& out) { p18dis::bench::ProgramImage(256, out); })));
  }
  void cleanupTestCase() { directory_.reset(); }

  void everyCommandDuringAMakingDoesWhatItDoesOnAnIdleWindow_data() {
    QTest::addColumn<QString>("name");
    p18dis::testing::WindowUnderTest window;
    QVERIFY(window.Start());
    for (const char* menu : {"File1", "View1", "Notes1", "Help1"}) {
      for (const QAction* action : window.Menu(menu)->actions()) {
        // Exit ends the program: the walk in a real X server shows it does so during a making.
        if (action->isSeparator() || action->menu() || action->objectName().isEmpty() ||
            action->objectName() == QStringLiteral("Exit1")) {
          continue;
        }
        QTest::newRow(qPrintable(action->objectName())) << action->objectName();
      }
    }
    window.reset();
  }

  void everyCommandDuringAMakingDoesWhatItDoesOnAnIdleWindow() {
    QFETCH(QString, name);
    const Seen idle = Trigger(name, true);
    const Seen making = Trigger(name, false);
    QVERIFY(!idle.currentFile.isEmpty());
    QCOMPARE(making, idle);
  }
};

QTEST_MAIN(CommandGateTest)
#include "command_gate_test.moc"
