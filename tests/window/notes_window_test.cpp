// The reader's notes as a user takes them in the source view: a label
// renamed, a comment, lines marked as data, each undone and done again,
// written beside the firmware at once and there after a restart; names
// refused with the reason; the cross-references of a register; the list
// of routines.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTreeWidget>

#include "app/cross_references_box.h"
#include "app/label_navigator.h"
#include "app/main_window.h"
#include "app/notes_book.h"
#include "app/views/part_dialog.h"
#include "app/views/routines_dock.h"
#include "app/views/source_view.h"
#include "app/views/views.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/window_under_test.h"

using p18dis::testing::ModalDriver;
using p18dis::testing::ReadBytes;
using p18dis::testing::ScratchDirectory;
using p18dis::testing::SourcePath;

// Each test gets a new window and a scratch folder of its own holding a copy of the demo firmware,
// with its source already showing. What a test writes beside the firmware therefore never reaches
// the next one, and a check that no notes file exists means something.
class NotesWindowTest : public QObject {
  Q_OBJECT

 private:
  p18dis::testing::WindowUnderTest form_;
  std::unique_ptr<ScratchDirectory> directory_;
  QString file_;

  QPlainTextEdit* Source() const { return form_->views()->source()->view(); }
  QString CaretLine() const { return Source()->textCursor().block().text(); }
  // The notes lie beside the firmware, under its full name with .p18dis added. They are read from
  // disk on each call, so a check sees what the window has written and not what it holds in
  // memory.
  QString NotesFile() const { return QString::fromStdString(ReadBytes((file_ + ".p18dis").toStdString())); }
  // Puts the caret on the first line that starts with `start`, selecting down to the line that starts with `last`.
  void PutCaretOn(const QString& start, const QString& last = {}) {
    const QString text = Source()->toPlainText();
    const auto lineStarting = [&](const QString& prefix) {
      // A line start is the start of the text or the place after a line break. The search finds
      // the break itself, so a break at 41 gives position 42. A prefix that is nowhere gives -1,
      // for which findBlock returns an invalid block, and the QVERIFY2 below names it.
      const qsizetype at = text.startsWith(prefix) ? 0 : text.indexOf(u'\n' + prefix);
      return Source()->document()->findBlock(static_cast<int>(at < 0 ? -1 : at + (at == 0 ? 0 : 1)));
    };
    const QTextBlock line = lineStarting(start);
    QVERIFY2(line.isValid(), qPrintable(start));
    QTextCursor caret(line);
    if (!last.isEmpty()) {
      const QTextBlock end = lineStarting(last);
      QVERIFY2(end.isValid(), qPrintable(last));
      // A block's length counts its closing separator, so taking 1 off ends the selection behind
      // the last character of that line. Without it the selection would reach the start of the
      // next line, and a command on the selected lines could take in one more.
      caret.setPosition(end.position() + end.length() - 1, QTextCursor::KeepAnchor);
    }
    Source()->setTextCursor(caret);
  }
  // Presses `key` in the source view and types `text` into the box it opens.
  bool Answer(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    Activate();
    ModalDriver driver;
    // The step is queued before the key is pressed, because the key press does not return while
    // the modal box is open. Run gives the caller the outcome to verify.
    driver.Then<QInputDialog>([text](QInputDialog* dialog) {
      dialog->setTextValue(text);
      dialog->accept();
    });
    return driver.Run([&] { QTest::keyClick(Source(), static_cast<Qt::Key>(key), modifiers); });
  }
  // The window takes the keys again once a box it opened has closed.
  void Activate() {
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }
  // Compares whole lines, not parts of them: once a comment stands behind an instruction, the bare
  // instruction no longer matches.
  bool HasLine(const QString& line) const { return Source()->toPlainText().split(u'\n').contains(line); }
  void ShowTheSource() {
    QVERIFY(form_.List(file_));
    // Ctrl+U switches back to the listing when the source is showing, so it is pressed only when
    // needed. Tests call this again after a restart or after changing the notes file, when either
    // view may be up.
    if (!form_->views()->SourceShown()) QTest::keyClick(form_.Memo1(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY(form_.Settle());
    QVERIFY(form_->views()->SourceShown());
  }

 private slots:
  void init() {
    directory_ = std::make_unique<ScratchDirectory>();
    // The file name matters: the part is taken from it, and the tests expect the registers of the
    // 18F4550.
    file_ =
        QString::fromStdString(directory_->Write("pic18f4550-demo.hex", ReadBytes(SourcePath("examples/demo.hex"))));
    QVERIFY(form_.Start());
    ShowTheSource();
  }
  void cleanup() {
    // The window goes before the folder that holds its open file and notes.
    form_.reset();
    directory_.reset();
  }

  void renameCommentAndMarkAreKeptUndoneAndThereAfterARestart() {
    PutCaretOn(QStringLiteral("C_006E\tRETURN"));
    QVERIFY(Answer(Qt::Key_F2, Qt::NoModifier, QStringLiteral("delay")));
    QVERIFY(HasLine(QStringLiteral("delay\tRETURN")));
    // A rename reaches the operands of the callers as well as the label's own line; the next check
    // allows the old name nowhere in the text, notes on callers included.
    QVERIFY(HasLine(QStringLiteral("\tCALL\tdelay,FAST")));
    QVERIFY(!Source()->toPlainText().contains(QStringLiteral("C_006E")));
    // The caret stays at the address it stood at.
    QCOMPARE(CaretLine(), QStringLiteral("delay\tRETURN"));
    // The note is keyed by address and not by the old label. The line breaks on both sides make
    // sure it is a whole line of the file.
    QVERIFY(NotesFile().contains(QStringLiteral("\nname 006E delay\n")));

    // The command line gives the same text for the same notes.
    const auto listed =
        p18dis::testing::RunProgram({P18DIS_LIST_PROGRAM, "--source", "pic18f4550-demo.hex"}, directory_->path());
    QCOMPARE(listed.err, std::string());
    // The program ends its last line with a line break, which the text of the view lacks.
    QCOMPARE(Source()->toPlainText() + u'\n', QString::fromStdString(listed.out));

    PutCaretOn(QStringLiteral("\tCLRF\tPORTB,A"));
    QVERIFY(Answer(Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("all pins low")));
    QVERIFY(HasLine(QStringLiteral("\tCLRF\tPORTB,A\t; all pins low")));

    // Two instructions of one word each are selected, BNN at 0066 and BRA at 0068. The range is
    // kept with its end exclusive, so the note reads 0066 006A, where 006A is the GOTO that stays
    // code.
    PutCaretOn(QStringLiteral("C_0066\tBNN"), QStringLiteral("\tBRA\tC_0034"));
    Activate();
    QTest::keyClick(Source(), Qt::Key_D, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(form_.Settle());
    QVERIFY(!Source()->toPlainText().contains(QStringLiteral("\tBNN\t")));
    QVERIFY(NotesFile().contains(QStringLiteral("\ndata 0066 006A\n")));

    QTest::keyClick(Source(), Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(form_.Settle());
    QVERIFY(HasLine(QStringLiteral("C_0066\tBNN\tC_006A")));
    // Undo is written to disk at once too: the data line leaves the file without any save.
    QVERIFY(!NotesFile().contains(QStringLiteral("\ndata ")));
    QTest::keyClick(Source(), Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(form_.Settle());
    QVERIFY(!Source()->toPlainText().contains(QStringLiteral("\tBNN\t")));

    // Export Source writes the notes too, the part the notes name offered.
    directory_->Write("pic18f4550-demo.hex.p18dis", NotesFile().toStdString() + "part 18F4520\n");
    QVERIFY(form_.List(file_));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("; Written for the 18F4520, which the notes name.")));
    QString offered;
    ModalDriver exporting;
    // The steps answer the boxes in the order they open, first the part and then the file. The
    // offered part is copied out because the dialog is gone once Run returns.
    exporting.Then<PartDialog>([&offered](PartDialog* dialog) {
      offered = dialog->Part();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    exporting.Then<QFileDialog>(
        p18dis::testing::ChooseFile(QString::fromStdString((directory_->path() / "out.asm").string())));
    QVERIFY(exporting.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QCOMPARE(offered, QStringLiteral("18F4520"));
    const std::string exported = ReadBytes(directory_->path() / "out.asm");
    QVERIFY(exported.find("\r\ndelay\tRETURN\r\n") != std::string::npos);

    // Typing in the view stays possible.
    QTest::keyClicks(Source(), QStringLiteral("typed"));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("typed")));
    // The typed text is an edit of the view and not a note. Clearing the flag keeps it from
    // counting as unsaved work when the window exits below.
    Source()->document()->setModified(false);

    // Exit asks nothing; the next run finds every note.
    form_.Action("Exit1")->trigger();
    QVERIFY(form_.Settle());
    // The new window has only the file to go by, so the name, the comment and the data mark found
    // below were all read back from disk.
    form_.Restart();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    ShowTheSource();
    QVERIFY(HasLine(QStringLiteral("delay\tRETURN")));
    QVERIFY(HasLine(QStringLiteral("\tCLRF\tPORTB,A\t; all pins low")));
    QVERIFY(!Source()->toPlainText().contains(QStringLiteral("\tBNN\t")));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("; With the notes of pic18f4550-demo.hex.p18dis")));
  }

  // A name refused comes back in the box, as typed, with the reason; Cancel leaves the notes as they were.
  void aNameThatClashesIsRefusedWithItsReason() {
    PutCaretOn(QStringLiteral("C_006E\tRETURN"));
    QString said, kept;
    ModalDriver driver;
    driver.Then<QInputDialog>([](QInputDialog* dialog) {
      dialog->setTextValue(QStringLiteral("PORTB"));
      dialog->accept();
    });
    // After the refusal a second box opens. Its label and text are copied before it is cancelled,
    // and the cancel ends the asking.
    driver.Then<QInputDialog>([&](QInputDialog* dialog) {
      said = dialog->labelText();
      kept = dialog->textValue();
      dialog->reject();
    });
    QVERIFY(driver.Run([&] { QTest::keyClick(Source(), Qt::Key_F2); }));
    QVERIFY2(said.contains(QStringLiteral("'PORTB' is a register of the 18F4550")), qPrintable(said));
    QCOMPARE(kept, QStringLiteral("PORTB"));
    QVERIFY(HasLine(QStringLiteral("C_006E\tRETURN")));
    // The folder is new for this test, so a notes file here could only come from the refused name.
    QVERIFY(!QFile::exists(file_ + ".p18dis"));
  }

  void aBadLineOfTheNotesIsShownAndTheRestHolds() {
    directory_->Write("pic18f4550-demo.hex.p18dis", "name 006E delay\nnonsense here\n");
    ShowTheSource();
    QVERIFY(HasLine(QStringLiteral("delay\tRETURN")));
    auto* notice = form_.Named<QLabel>("NotesNotice");
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains(QStringLiteral("pic18f4550-demo.hex.p18dis:2: 'nonsense' is no kind of note")),
             qPrintable(notice->text()));
  }

  void crossReferencesOfARegisterListEveryUseAndGoThere() {
    PutCaretOn(QStringLiteral("\tCLRF\tPORTB,A"));
    QStringList rows;
    ModalDriver driver;
    driver.Then<CrossReferencesBox>([&rows](CrossReferencesBox* box) {
      rows << box->windowTitle();
      for (int i = 0; i < box->list()->count(); ++i) rows << box->list()->item(i)->text();
      // The last row is chosen so that Return has to move the caret away from the CLRF line it
      // started on; the final check finds it at C_0034.
      box->list()->setCurrentRow(box->list()->count() - 1);
      QTest::keyClick(box->list(), Qt::Key_Return);
    });
    Activate();
    QVERIFY(driver.Run([&] { QTest::keyClick(Source(), Qt::Key_F12, Qt::ShiftModifier); }));
    // Four rows are the window title and three uses. The count is checked first because the lines
    // below index the list.
    QVERIFY2(rows.size() == 4, qPrintable(rows.join(u'\n')));
    QCOMPARE(rows[0], QStringLiteral("Cross-references to PORTB (0F81h)"));
    QVERIFY2(rows[1].contains(QStringLiteral("writes")) && rows[1].contains(QStringLiteral("CLRF PORTB,A")),
             qPrintable(rows[1]));
    QVERIFY2(rows[2].contains(QStringLiteral("reads")) && rows[2].contains(QStringLiteral("MOVFF PORTB,LATB")),
             qPrintable(rows[2]));
    QVERIFY2(rows[3].contains(QStringLiteral("BTG PORTB,RB0,A")), qPrintable(rows[3]));
    QVERIFY2(CaretLine().startsWith(QStringLiteral("C_0034\tBTG")), qPrintable(CaretLine()));
  }

  void theRoutinesAreListedFilteredAndGoneTo() {
    form_.Action("ViewRoutines1")->trigger();
    QVERIFY(form_.Settle());
    auto* dock = form_.Named<RoutinesDock>("Routines1");
    QVERIFY(dock->isVisible());
    QTreeWidget* list = dock->list();
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    // Checked before the search below, whose result is used through front() and must not be empty.
    QVERIFY2(names.contains(QStringLiteral("C_006E")), qPrintable(names.join(u' ')));
    const QList<QTreeWidgetItem*> called = list->findItems(QStringLiteral("C_006E"), Qt::MatchExactly);
    QCOMPARE(called.front()->text(3), QStringLiteral("3"));
    QCOMPARE(called.front()->text(1), QStringLiteral("006Eh"));
    QTest::keyClicks(dock->filter(), QStringLiteral("6e"));
    int shown = 0;
    // The filter hides rows and leaves them in the tree, so the visible ones are counted. Typing
    // 6e in lower case must still find C_006E, and nothing else.
    for (int i = 0; i < list->topLevelItemCount(); ++i) shown += list->topLevelItem(i)->isHidden() ? 0 : 1;
    QCOMPARE(shown, 1);
    emit list->itemActivated(called.front(), 0);
    QCOMPARE(CaretLine(), QStringLiteral("C_006E\tRETURN"));
    // Moves the caret away first; otherwise the last check would pass on the jump made by the
    // activation above, even if Return in the filter did nothing.
    Source()->moveCursor(QTextCursor::Start);
    QTest::keyClick(dock->filter(), Qt::Key_Return);
    QCOMPARE(CaretLine(), QStringLiteral("C_006E\tRETURN"));
  }
};

QTEST_MAIN(NotesWindowTest)
#include "notes_window_test.moc"
