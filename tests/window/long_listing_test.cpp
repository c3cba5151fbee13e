// A long listing keeps the window answering: it paints and takes input
// between buffers, Escape ends it where it stands, and the commands that
// would list another file end it first.
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include "app/main_window.h"
#include "support/test_support.h"
#include "window/window_under_test.h"

using p18dis::testing::ScratchDirectory;

class LongListingTest : public QObject {
  Q_OBJECT

 private:
  // The listing hands the view its lines 64 KB at a time, some 2,300 of
  // these: a few buffers' worth outlasts the first, after which the window
  // first answers.
  static constexpr int kLines = 8'192;

  p18dis::testing::WindowUnderTest form_;
  std::unique_ptr<ScratchDirectory> directory_;
  QString file_;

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

  void escapeEndsTheListingWhereItStands() {
    struct Seen {
      bool listing = false;
      bool saveAsEnabled = true;
      bool exportEnabled = true;
      int lines = 0;
    } seen;
    // Runs at the first chance the listing gives the window to answer.
    QTimer::singleShot(0, form_.get(), [&] {
      seen = {form_->listing(), form_->SaveAs->isEnabled(), form_->ExportSource1->isEnabled(),
              form_->Memo1->blockCount()};
      QTest::keyClick(form_->Memo1, Qt::Key_Escape);
    });
    form_->ListFile(file_);
    QVERIFY(seen.listing);
    QVERIFY(!seen.saveAsEnabled);
    QVERIFY(!seen.exportEnabled);
    // The first lines were in the view before the window answered.
    QVERIFY2(seen.lines > 1, qPrintable(QString::number(seen.lines)));
    const int lines = form_->Memo1->blockCount();
    QVERIFY2(lines >= seen.lines && lines < kLines, qPrintable(QString::number(lines)));
    QVERIFY(form_->Memo1->document()->lastBlock().text().startsWith(QStringLiteral("L_")));
    // Ended as the end of the file would end it.
    QVERIFY(!form_->listing());
    QCOMPARE(form_->windowTitle(), QStringLiteral("long.hex - Microchip 18FXX2 disassembler"));
    QCOMPARE(form_->currentFile(), file_);
    QVERIFY(form_->SaveAs->isEnabled());
    QVERIFY(form_->ExportSource1->isEnabled());
    QVERIFY(form_->Memo1->placeholderText().isEmpty());
  }

  void reloadDuringAListingEndsItAndListsAgain() {
    form_->ListFile(file_);
    QCOMPARE(form_->Memo1->blockCount(), kLines);
    form_->Memo1->setPlainText(QStringLiteral("edited"));
    QTimer::singleShot(0, form_.get(), [&] { form_->Reload1->trigger(); });
    form_->ListFile(file_);
    QVERIFY(form_->Memo1->blockCount() < kLines);
    // The reload runs once the cancelled listing has ended.
    QTRY_COMPARE_WITH_TIMEOUT(form_->Memo1->blockCount(), kLines, 60'000);
    QTRY_VERIFY(!form_->listing());
  }

  // Undo takes back the user's edits, never the listing itself.
  void theListingIsNoEditToUndo() {
    form_->ListFile(file_);
    QVERIFY(!form_->Memo1->document()->isUndoAvailable());
    form_->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_->Memo1, QStringLiteral("!"));
    QVERIFY(form_->Memo1->document()->isUndoAvailable());
    form_->Memo1->undo();
    QCOMPARE(form_->Memo1->blockCount(), kLines);
    QVERIFY(!form_->Memo1->document()->isUndoAvailable());
  }
};

QTEST_MAIN(LongListingTest)
#include "long_listing_test.moc"
