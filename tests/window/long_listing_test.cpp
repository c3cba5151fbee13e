// A long listing keeps the window answering: it paints and takes input
// while it runs, Escape in the view ends it where it stands and the caption
// says so, menus and dialogs over it leave it running, and the commands
// that would list another file end it first.
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/command_gate.h"
#include "app/main_window.h"
#include "app/reload_bar.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/window_under_test.h"

using p18dis::testing::Cancel;
using p18dis::testing::ModalDriver;
using p18dis::testing::ScratchDirectory;

class LongListingTest : public QObject {
  Q_OBJECT

 private:
  // The view takes the listing some 64 KB at a time, some 2,300 of these
  // lines: a few dozen buffers, each a turn of the window's event loop.
  static constexpr int kLines = 65'536;

  p18dis::testing::WindowUnderTest form_;
  std::unique_ptr<ScratchDirectory> directory_;
  QString file_;

  // Runs `step` once the listing under way has shown its first lines.
  void OnceLinesShow(std::function<void()> step) {
    auto* poll = new QTimer(form_.get());
    connect(poll, &QTimer::timeout, form_.get(), [this, poll, step = std::move(step)] {
      if (!form_->listing() || form_.Memo1()->blockCount() <= 1) return;
      poll->stop();
      poll->deleteLater();
      step();
    });
    poll->start(0);
  }

  QString Caption() const { return QStringLiteral("long.hex - Microchip 18FXX2 disassembler"); }

 private slots:
  void initTestCase() {
    directory_ = std::make_unique<ScratchDirectory>();
    // MOVLW in records of eight words: a line a word.
    std::string text;
    for (int record = 0; record < kLines / 8; ++record) text += ":100000002A0E2A0E2A0E2A0E2A0E2A0E2A0E2A0E00\n";
    file_ = QString::fromStdString(directory_->Write("long.hex", text));
  }

  void init() { QVERIFY(form_.Start()); }
  void cleanup() { form_.reset(); }

  void escapeInTheViewEndsTheListingAndTheCaptionSaysSo() {
    struct Seen {
      bool exportEnabled = true;
      int lines = 0;
    } seen;
    OnceLinesShow([&] {
      seen = {form_.Action("ExportSource1")->isEnabled(), form_.Memo1()->blockCount()};
      // Typed while the listing runs: never merged into its lines.
      QTest::keyClicks(form_.Memo1(), QStringLiteral("xyz"));
      QTest::keyClick(form_.Memo1(), Qt::Key_Escape);
    });
    QVERIFY(form_.List(file_));
    QVERIFY(!seen.exportEnabled);
    const int lines = form_.Memo1()->blockCount();
    QVERIFY2(lines >= seen.lines && lines < kLines, qPrintable(QString::number(lines)));
    QVERIFY(form_.Memo1()->document()->lastBlock().text().startsWith(QStringLiteral("L_")));
    QVERIFY(!form_.Memo1()->toPlainText().contains(QStringLiteral("xyz")));
    QVERIFY(!form_->listing());
    const QRegularExpressionMatch stopped =
        QRegularExpression(QStringLiteral("^long\\.hex \\(stopped at (\\d+)%\\) - Microchip 18FXX2 disassembler$"))
            .match(form_->windowTitle());
    QVERIFY2(stopped.hasMatch(), qPrintable(form_->windowTitle()));
    QVERIFY(stopped.captured(1).toInt() < 100);
    QCOMPARE(form_->currentFile(), file_);
    QVERIFY(form_.Action("SaveAs")->isEnabled());
    QVERIFY(form_.Action("ExportSource1")->isEnabled());
    QVERIFY(!form_.Memo1()->isReadOnly());
    QVERIFY(form_.Memo1()->placeholderText().isEmpty());

    // The next whole listing takes the mark off.
    QVERIFY(form_.List(file_));
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    QCOMPARE(form_->windowTitle(), Caption());
  }

  // Escape that closes a menu is the menu's, and the listing runs on.
  void escapeThatClosesAMenuLeavesTheListingRunning() {
    bool menuClosed = false;
    OnceLinesShow([&] {
      form_.Menu("File1")->popup(form_->mapToGlobal(QPoint(10, 10)));
      QTRY_VERIFY(QApplication::activePopupWidget() == form_.Menu("File1"));
      QTest::keyClick(form_.Menu("File1"), Qt::Key_Escape);
      menuClosed = !form_.Menu("File1")->isVisible();
    });
    QVERIFY(form_.List(file_));
    QVERIFY(menuClosed);
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    QCOMPARE(form_->windowTitle(), Caption());
  }

  // The Open dialog and the About box stand over a listing that runs on;
  // Cancel in the dialog leaves it running.
  void dialogsOverAListingLeaveItRunning() {
    const std::function<void()> opens[] = {
        [this] {
          ModalDriver driver;
          driver.Then<QFileDialog>(Cancel);
          QVERIFY(driver.Run([&] { form_.Action("Open1")->trigger(); }));
        },
        [this] {
          ModalDriver driver;
          // The box stays up until the listing behind it has ended.
          driver.Then<QMessageBox>([this](QMessageBox* box) {
            QTRY_VERIFY_WITH_TIMEOUT(!form_->listing(), 60'000);
            box->accept();
          });
          QVERIFY(driver.Run([&] { form_.Action("About1")->trigger(); }));
        },
    };
    for (const auto& open : opens) {
      OnceLinesShow(open);
      QVERIFY(form_.List(file_));
      QCOMPARE(form_.Memo1()->blockCount(), kLines);
      QCOMPARE(form_->windowTitle(), Caption());
    }
  }

  // The watch starts with the listing: a file rebuilt or deleted while it is
  // listed is offered for reload once the listing ends.
  void aChangeDuringTheListingIsOfferedWhenItEnds() {
    const std::string text = p18dis::testing::ReadBytes(file_.toStdString());
    const struct {
      const char* words;
      std::function<void(const std::string&)> change;
    } cases[] = {
        {"changed on disk", [&](const std::string& path) { directory_->Write(path, text + ":020000002A0EC6\n"); }},
        {"was deleted", [&](const std::string& path) { std::filesystem::remove(directory_->path() / path); }},
    };
    for (const auto& change : cases) {
      const QString file = QString::fromStdString(directory_->Write("rebuilt.hex", text));
      bool shownWhileListing = true;
      OnceLinesShow([&] {
        change.change("rebuilt.hex");
        shownWhileListing = form_->reloadBar()->isVisible();
      });
      QVERIFY(form_.List(file));
      QVERIFY(!shownWhileListing);
      QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->isVisible(), 5000);
      QVERIFY2(form_->reloadBar()->message().contains(QLatin1String(change.words)),
               qPrintable(form_->reloadBar()->message()));
    }
  }

  void reloadDuringAListingEndsItAndListsAgain() {
    QVERIFY(form_.List(file_));
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    form_.Memo1()->setPlainText(QStringLiteral("edited"));
    // The lines of each listing as it ends, between the two.
    QList<int> ended;
    connect(form_->gate(), &CommandGate::changed, this, [&] {
      if (!form_->gate()->Making()) ended << form_.Memo1()->blockCount();
    });
    OnceLinesShow([&] { form_.Action("Reload1")->trigger(); });
    QVERIFY(form_.List(file_));
    // The listing was stopped for the reload, which ran once it had ended.
    QVERIFY2(!ended.isEmpty() && ended.first() < kLines, qPrintable(QString::number(ended.value(0))));
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    QVERIFY(!form_.Memo1()->toPlainText().contains(QStringLiteral("edited")));
    QVERIFY(!form_->listing());
  }

  // Save As during a listing waits for it, says so, and saves it whole.
  void saveAsDuringAListingWaitsForItWhole() {
    const QString saved = QString::fromStdString((directory_->path() / "whole.asm").string());
    QString caption;
    ModalDriver driver;
    driver.Then<QFileDialog>(p18dis::testing::ChooseFile(saved));
    OnceLinesShow([&] {
      form_.Action("SaveAs")->trigger();
      caption = form_->windowTitle();
    });
    QVERIFY(driver.Run([&] { form_->ListFile(file_); }));
    QVERIFY2(caption.contains(QStringLiteral("Save As waits")), qPrintable(caption));
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    QCOMPARE(p18dis::testing::ReadBytes(saved.toStdString()),
             p18dis::testing::WithCrLf(form_.Memo1()->toPlainText().toStdString() + "\n"));
  }

  // Undo takes back the user's edits, never the listing itself.
  void theListingIsNoEditToUndo() {
    QVERIFY(form_.List(file_));
    QVERIFY(!form_.Memo1()->document()->isUndoAvailable());
    form_.Memo1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_.Memo1(), QStringLiteral("!"));
    QVERIFY(form_.Memo1()->document()->isUndoAvailable());
    form_.Memo1()->undo();
    QCOMPARE(form_.Memo1()->blockCount(), kLines);
    QVERIFY(!form_.Memo1()->document()->isUndoAvailable());
  }
};

QTEST_MAIN(LongListingTest)
#include "long_listing_test.moc"
