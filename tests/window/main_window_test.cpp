// Drives the main window through its real menu actions and dialogs.
#include "app/main_window.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/error_display.h"
#include "app/file_dialog.h"
#include "app/file_watch.h"
#include "app/label_navigator.h"
#include "app/reload_bar.h"
#include "app/views/part_dialog.h"
#include "app/views/views.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/settings_sandbox.h"
#include "window/window_under_test.h"

using p18dis::testing::Cancel;
using p18dis::testing::ChooseFile;
using p18dis::testing::Demo;
using p18dis::testing::ModalDriver;
using p18dis::testing::ReadBytes;
using p18dis::testing::RecordAndConfirm;
using p18dis::testing::ScratchDirectory;
using p18dis::testing::SeenBox;
using p18dis::testing::SourcePath;
using p18dis::testing::WithCrLf;

namespace {

// The expected text of several tests, read from disk at each call. The line break taken off must
// be a single character: "a\nb\n" becomes "a\nb". If the example file ended without one, this
// would cut the last letter of its listing instead.
QString DemoListing() {
  QString listing = QString::fromStdString(ReadBytes(SourcePath("examples/demo.lst")));
  listing.chop(1);  // the view holds no line break after the last line
  return listing;
}

// Only builds the path and creates nothing, so a test can name a file that must not exist yet. The
// name may hold folders, as "nowhere/x.asm" does.
QString InDirectory(const ScratchDirectory& directory, const char* name) {
  return QString::fromStdString((directory.path() / name).string());
}

// Takes the part the dialog offers with OK.
std::function<void(PartDialog*)> AcceptPart() {
  // Clicks the real OK button instead of accepting the dialog from outside, so whatever the dialog
  // checks on OK runs here too.
  return [](PartDialog* dialog) { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); };
}

}  // namespace

// Qt Test runs init() before each test slot and cleanup() after it, so a test begins with a new
// window and an empty scratch folder. Modal dialogs block the code that opens them. A test
// therefore first queues what to do with each expected dialog, in the order they appear, and then
// triggers the menu action inside ModalDriver::Run. Tests that are not about the Open dialog list
// a file through form_.List().
class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  p18dis::testing::WindowUnderTest form_;
  // Made anew for each test, so names such as fw.hex can be used again without meeting files of an
  // earlier test.
  std::unique_ptr<ScratchDirectory> directory_;
  // A member because the attempts built in aFileThatCannotBeOpenedLeavesTheViewAsItWas capture
  // only this and write to it later, when they run.
  SeenBox seen_;

  // Opens a file the way a user does, through the menu and the dialog. With failure given, a
  // message box is expected after the file dialog and its content is stored there; with null, no
  // step is queued for one. The result is the driver's, so callers wrap it in QVERIFY.
  bool Open(const QString& name, SeenBox* failure = nullptr) {
    ModalDriver driver;
    driver.Then<QFileDialog>(ChooseFile(name));
    if (failure) driver.Then<QMessageBox>(RecordAndConfirm(*failure));
    return driver.Run([&] { form_.Action("Open1")->trigger(); });
  }

  // Queues no step for a message box, so it suits only saves that succeed. Tests of refused saves
  // build their own driver.
  bool SaveAs(const QString& name) {
    ModalDriver driver;
    driver.Then<QFileDialog>(ChooseFile(name));
    return driver.Run([&] { form_.Action("SaveAs")->trigger(); });
  }

 private slots:
  void init() {
    // The folder comes first so that it exists for the whole life of the window.
    directory_ = std::make_unique<ScratchDirectory>();
    QVERIFY(form_.Start());
  }

  void cleanup() {
    // The window goes before the folder. In the other order a window still watching a listed file
    // would see that file deleted under it.
    form_.reset();
    directory_.reset();
  }

  void windowHasItsDesignedLook() {
    QCOMPARE(form_->windowTitle(), QStringLiteral("Microchip 18FXX2 disassembler"));
    // The frame is compared, not the client area, so the window's border and title bar count
    // towards these numbers.
    QCOMPARE(form_->frameGeometry().size(), QSize(585, 508));
    QCOMPARE(form_->frameGeometry().topLeft(), QPoint(190, 105));
    // The view fills the client area whenever the find bar is closed.
    QCOMPARE(form_.Memo1()->geometry(), form_->centralWidget()->rect());

    const QPlainTextEdit* memo = form_.Memo1();
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::black));
    QCOMPARE(memo->palette().color(QPalette::Text), QColor(0x00, 0xFF, 0x00));
    QCOMPARE(memo->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(memo->font().pixelSize(), 13);
    QVERIFY(memo->font().bold());
    // The font's family is only what was asked for. QFontInfo tells which font the system really
    // picked, and that one must have a fixed pitch or the columns of the listing would not line
    // up.
    QVERIFY2(QFontInfo(memo->font()).fixedPitch(), qPrintable(QFontInfo(memo->font()).family()));
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!memo->isReadOnly());
    // Zero means no limit. With a positive limit Qt would drop the oldest lines of a long listing
    // and would switch off the undo history.
    QCOMPARE(memo->maximumBlockCount(), 0);
    QVERIFY(memo->toPlainText().isEmpty());
  }

  void menusKeepTheirItemsAndAddStandardShortcuts() {
    // Turns a menu into plain strings that can be compared in one go: the access marker is
    // removed, a separator becomes "-", and a shortcut follows in brackets, as in "Open [Ctrl+O]".
    // QKeySequence::toString() gives its portable form by default, so the text does not depend on
    // the platform or the language.
    const auto captions = [](const QList<QAction*>& actions) {
      QStringList texts;
      for (const QAction* action : actions) {
        texts += action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&'));
        if (!action->shortcut().isEmpty()) texts.last() += QStringLiteral(" [") + action->shortcut().toString() + "]";
      }
      return texts;
    };
    QCOMPARE(captions(form_.Named<QMenuBar>("MainMenu1")->actions()), (QStringList{"File", "View", "Notes", "Help"}));
    QCOMPARE(captions(form_.Menu("View1")->actions()),
             (QStringList{"Source [Ctrl+U]", "Listing", "Part...", "Packs Folder...", "Routines [Ctrl+Alt+R]"}));
    // The notes' commands take no plain letter from typing in the source view.
    QCOMPARE(captions(form_.Menu("Notes1")->actions()),
             (QStringList{"Rename Label... [F2]", "Comment... [Ctrl+Alt+N]", "Mark as Code [Ctrl+Alt+C]",
                          "Mark as Data [Ctrl+Alt+D]", "Remove Mark [Ctrl+Alt+U]", "-", "Undo Note [Ctrl+Alt+Z]",
                          "Redo Note [Ctrl+Alt+Y]", "-", "Cross-references... [Shift+F12]"}));
    // The items of the design keep their order; the new ones stand before the separator and Exit.
    QCOMPARE(captions(form_.Menu("File1")->actions()),
             (QStringList{"Open [Ctrl+O]", "Save As [Ctrl+Shift+S]", "Export Source...", "Reload [F5]", "Recent Files",
                          "-", "Exit [Ctrl+Q]"}));
    QCOMPARE(captions(form_.Menu("Help1")->actions()), (QStringList{"Keys", "About"}));
    // Despite its name, Save1 is a separator and not a command, so no caption for it appears
    // above.
    QVERIFY(form_.Action("Save1")->isSeparator());
  }

  // Two items with the same letter in one menu would make Alt or the bare letter move between them
  // instead of choosing one. The same letter may be used again in another menu, so the set starts
  // empty for each.
  void accessLettersAreDistinctWithinEachMenu() {
    for (const QList<QAction*>& items :
         {form_.Named<QMenuBar>("MainMenu1")->actions(), form_.Menu("File1")->actions(), form_.Menu("View1")->actions(),
          form_.Menu("Notes1")->actions(), form_.Menu("Help1")->actions()}) {
      QSet<QChar> letters;
      for (const QAction* item : items) {
        if (item->isSeparator()) continue;
        const QString text = item->text();
        // Exactly one marker is required, so an escaped "&&" in a caption would fail here as well.
        QCOMPARE(text.count(QLatin1Char('&')), 1);
        const qsizetype marker = text.indexOf(QLatin1Char('&'));
        // A marker at the very end would have no letter after it, and the lookups below would read
        // past the text.
        QVERIFY(marker + 1 < text.size());
        // Compared in upper case, because access letters ignore case: "&open" and "&Options" would
        // clash.
        QVERIFY2(!letters.contains(text[marker + 1].toUpper()), qPrintable(text));
        letters.insert(text[marker + 1].toUpper());
      }
    }
  }

  void openListsTheFile() {
    QVERIFY(Open(Demo()));
    QCOMPARE(form_.Memo1()->toPlainText(), DemoListing());
    // The text has no final line break, so it holds one line more than it has breaks: three breaks
    // make four blocks. An empty block added at the end would fail here.
    QCOMPARE(form_.Memo1()->document()->blockCount(), DemoListing().count(QLatin1Char('\n')) + 1);
  }

  void cancellingOpenKeepsTheView() {
    form_.Memo1()->setPlainText(QStringLiteral("keep me"));
    ModalDriver driver;
    driver.Then<QFileDialog>(Cancel);
    QVERIFY(driver.Run([&] { form_.Action("Open1")->trigger(); }));
    QCOMPARE(form_.Memo1()->toPlainText(), QStringLiteral("keep me"));
  }

  // A name that cannot be listed is refused before the view is touched: the
  // edited listing, its undo and the caption stay, and the box says why.
  void aFileThatCannotBeOpenedLeavesTheViewAsItWas() {
    const QString listed =
        QString::fromStdString(directory_->Write("fw.hex", ReadBytes(SourcePath("examples/demo.hex"))));
    // Opening a named pipe for reading blocks until something writes to it. The window therefore
    // has to look at the kind of file before opening it, or this case would hang.
    const QString fifo = InDirectory(*directory_, "pipe.hex");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // Returns the attempt instead of running it, so that the table can be built before anything is
    // listed. The name is captured by value because the strings passed in are temporaries.
    const auto open = [this](const QString& name) {
      return [this, name] {
        ModalDriver driver;
        driver.Then<QFileDialog>(ChooseFile(name));
        driver.Then<QMessageBox>(RecordAndConfirm(seen_));
        return driver.Run([&] { form_.Action("Open1")->trigger(); });
      };
    };
    // The file listed turned into a folder, then Reload.
    const auto reloadAsFolder = [this, listed] {
      std::filesystem::remove(listed.toStdString());
      std::filesystem::create_directory(listed.toStdString());
      ModalDriver driver;
      driver.Then<QMessageBox>(RecordAndConfirm(seen_));
      return driver.Run([&] { form_.Action("Reload1")->trigger(); });
    };
    // Each row holds what to try, the path the box must name and the reason it must give. The
    // reload stands last because it replaces the listed file with a folder for good.
    const struct {
      std::function<bool()> attempt;
      QString name;
      QString message;
    } cases[] = {
        {open(InDirectory(*directory_, "missing.hex")), InDirectory(*directory_, "missing.hex"),
         QStringLiteral("File not found.")},
        {open(fifo), fifo, QStringLiteral("Not a regular file.")},
        {reloadAsFolder, listed, QStringLiteral("Is a folder.")},
    };
    QVERIFY(form_.List(listed));
    // Real key events are used because they leave an undo step, which setPlainText() would not.
    // The text lands at the start of the first line, where the caret stands after listing.
    QTest::keyClicks(form_.Memo1(), QStringLiteral("my note "));
    const QString edited = form_.Memo1()->toPlainText();
    for (const auto& refused : cases) {
      // Cleared so that a box recorded by the previous attempt cannot satisfy the checks of this
      // one.
      seen_ = {};
      QVERIFY(refused.attempt());
      QCOMPARE(seen_.text, refused.message);
      // No line number follows the path, since nothing of the file was read.
      QCOMPARE(seen_.detail, QStringLiteral("in %1").arg(QDir::toNativeSeparators(refused.name)));
      QCOMPARE(seen_.icon, QMessageBox::Critical);
      QCOMPARE(form_.Memo1()->toPlainText(), edited);
      QCOMPARE(form_->windowTitle(), QStringLiteral("fw.hex - Microchip 18FXX2 disassembler"));
      QCOMPARE(form_->currentFile(), listed);
      QVERIFY(form_.Memo1()->document()->isUndoAvailable());
    }
    // The keys typed in a row form one undo step, so a single undo brings back the plain listing.
    // It also shows that the refused attempts left no edit of their own on the undo stack.
    form_.Memo1()->undo();
    QCOMPARE(form_.Memo1()->toPlainText(), DemoListing());
  }

  void failureMidFileKeepsTheEarlierLines() {
    const std::string bad =
        directory_->Write("bad.hex", ":020000002A0EC6\n:02000200816E??\n:02000400ZZ\n:020006002A0EC6\n");
    SeenBox box;
    QVERIFY(Open(QString::fromStdString(bad), &box));
    // Labels count words, not bytes: the record at byte address 0002 gives L_0001.
    QCOMPARE(form_.Memo1()->toPlainText(), QStringLiteral("L_0000\tMOVLW\tH'2A'\t\t; d'42'\nL_0001\tMOVWF\tPORTB,A"));
    QCOMPARE(box.text, QStringLiteral("'$ZZ' is not a valid integer value."));
  }

  void saveAsWritesTheEditedListing() {
    QVERIFY(Open(Demo()));
    form_.Memo1()->moveCursor(QTextCursor::End);
    // Typed without a line break first, so the comment continues the last line of the listing.
    QTest::keyClicks(form_.Memo1(), "\t; checked");
    QTest::keyClick(form_.Memo1(), Qt::Key_Return);
    QTest::keyClicks(form_.Memo1(), "END");
    const QString saved = InDirectory(*directory_, "edited.asm");
    QVERIFY(SaveAs(saved));
    // The example with CR LF line ends, less the final pair, since the typed comment follows the
    // last line directly. The view holds no break after END; saving adds the last CR LF.
    const QByteArray expected =
        QByteArray::fromStdString(WithCrLf(ReadBytes(SourcePath("examples/demo.lst")))).chopped(2) +
        "\t; checked\r\nEND\r\n";
    QCOMPARE(QByteArray::fromStdString(ReadBytes(saved.toStdString())), expected);
  }

  void saveAsOfAnEmptyViewWritesNothing() {
    const QString saved = InDirectory(*directory_, "empty.asm");
    // The file is still created, but without even the line end that a last line normally gets.
    QVERIFY(SaveAs(saved));
    QVERIFY(QFileInfo::exists(saved));
    QCOMPARE(QFileInfo(saved).size(), 0);
  }

  void saveAsAddsTheDefaultExtension() {
    form_.Memo1()->setPlainText(QStringLiteral("L_0000\tNOP"));
    QVERIFY(SaveAs(InDirectory(*directory_, "listing")));
    // The extension is added in capitals, "listing" becoming "listing.ASM", which matters where
    // file names keep their case. The single line gains a CR LF although the view has none after
    // it.
    QCOMPARE(QByteArray::fromStdString(ReadBytes(directory_->path() / "listing.ASM")), QByteArray("L_0000\tNOP\r\n"));
  }

  void saveAsIntoAMissingFolderReportsIt() {
    form_.Memo1()->setPlainText(QStringLiteral("L_0000\tNOP"));
    const QString target = InDirectory(*directory_, "nowhere/x.asm");
    SeenBox box;
    ModalDriver driver;
    // The file dialog accepts the name, and the failure comes up only when the file is created.
    // That is why the message box is queued as the second step.
    driver.Then<QFileDialog>(ChooseFile(target));
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { form_.Action("SaveAs")->trigger(); }));
    QCOMPARE(box.text, QStringLiteral("Cannot create file \"%1\". No such file or directory.").arg(target));
    QCOMPARE(box.icon, QMessageBox::Critical);
  }

  void dialogsRememberTheLastFileAndFilter() {
    const QString text = QString::fromStdString(directory_->Write("notes.txt", ":020000002A0EC6\n"));
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
      // fileTypeCombo is the object name that Qt's own file dialog gives its filter box, so this
      // lookup works only while the dialog is not the platform's native one.
      auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      // Setting the index from code does not emit activated(), the signal a user's choice sends
      // and the dialog acts on. It is therefore emitted by hand below; without it the filter would
      // not really change. Index 1 is the text filter checked further down.
      types->setCurrentIndex(1);
      emit types->activated(1);
      ChooseFile(text)(dialog);
    });
    QVERIFY(driver.Run([&] { form_.Action("Open1")->trigger(); }));

    QString filterShown;
    QStringList filesShown;
    // The second dialog is only looked at and then cancelled, so the values are copied out before
    // it closes and compared after the run.
    ModalDriver again;
    again.Then<QFileDialog>([&](QFileDialog* dialog) {
      filterShown = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
      filesShown = dialog->selectedFiles();
      Cancel(dialog);
    });
    QVERIFY(again.Run([&] { form_.Action("Open1")->trigger(); }));
    QCOMPARE(filterShown, QStringLiteral("Text files (*.txt)"));
    QCOMPARE(filesShown, QStringList{text});

    // The save dialog keeps its own choice.
    const QString saved = InDirectory(*directory_, "out.asm");
    QVERIFY(SaveAs(saved));
    ModalDriver third;
    third.Then<QFileDialog>([&](QFileDialog* dialog) {
      filesShown = dialog->selectedFiles();
      filterShown = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
      Cancel(dialog);
    });
    QVERIFY(third.Run([&] { form_.Action("SaveAs")->trigger(); }));
    // The open dialog last used notes.txt and the text filter. Neither may turn up in the save
    // dialog.
    QCOMPARE(filesShown, QStringList{saved});
    QCOMPARE(filterShown, QStringLiteral("ASM files (*.asm)"));
  }

  void aboutShowsTheNotice() {
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { form_.Action("About1")->trigger(); }));
    QCOMPARE(box.title, QStringLiteral("About"));
    QVERIFY2(box.text.contains(QStringLiteral("2026")) && box.text.contains(QStringLiteral("p18dis contributors")),
             qPrintable(box.text));
    // The notice is a single line of text; the box wraps it as it likes.
    QVERIFY(!box.text.contains(QLatin1Char('\n')));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  // Typed into the dialog, the name brings up the completer's popup, a
  // window of its own. Nothing of the dialog may stay on screen over the
  // listing once a file is chosen.
  void openByTypedNameLeavesNoWindowOfTheDialog() {
    // Set inside the dialog's step but checked after the run, because a failing QVERIFY in the
    // lambda would leave only the lambda, with the dialog still open.
    bool offered = false;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      name->setFocus();
      // setText() does not start the completer the way typing does, so complete() is called
      // directly afterwards.
      name->setText(QFileInfo(Demo()).absolutePath() + QStringLiteral("/de"));
      name->completer()->complete();
      // The folder's listing arrives in the background; the popup then offers demo.hex.
      offered = QTest::qWaitFor([&] { return name->completer()->popup()->isVisible(); }, 3000);
      ChooseFile(Demo())(dialog);
    });
    QVERIFY(driver.Run([&] { form_.Action("Open1")->trigger(); }));
    QVERIFY(offered);
    QCOMPARE(form_.Memo1()->toPlainText(), DemoListing());
    QStringList visible;
    // Looks at all windows of the application, not just the dialog, because the completer's popup
    // is a top-level window itself. Class names are collected so that a failure says what was left
    // over.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && widget != form_.get())
        visible += QString::fromLatin1(widget->metaObject()->className());
    }
    QCOMPARE(visible, QStringList{});
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
  }

  void errorBoxNamesTheFileAndTheLineBelowTheMessage() {
    const QString bad =
        QString::fromStdString(directory_->Write("bad.hex", ":020000002A0EC6\n:02000200816E??\n:02000400ZZ\n"));
    SeenBox box;
    QVERIFY(Open(bad, &box));
    QCOMPARE(box.text, QStringLiteral("'$ZZ' is not a valid integer value."));
    // Lines are counted from 1: the record with ZZ is the third. The path and line stand in the
    // detail, apart from the message itself.
    QCOMPARE(box.detail, QStringLiteral("in %1, line 3").arg(QDir::toNativeSeparators(bad)));
    // Wide enough for its title, with room for the window manager's buttons.
    QVERIFY2(box.width >= form_->fontMetrics().horizontalAdvance(box.title) + 100,
             qPrintable(QString::number(box.width)));

    const QString missing = InDirectory(*directory_, "missing.hex");
    QVERIFY(Open(missing, &box));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    // A missing file has no line to point at, so the detail ends with the path.
    QCOMPARE(box.detail, QStringLiteral("in %1").arg(QDir::toNativeSeparators(missing)));
  }

  void captionNamesTheListedFile() {
    QVERIFY(Open(Demo()));
    QCOMPARE(form_->windowTitle(), QStringLiteral("demo.hex - Microchip 18FXX2 disassembler"));
    // A file that cannot be opened changes nothing, the caption neither.
    SeenBox box;
    QVERIFY(Open(InDirectory(*directory_, "missing.hex"), &box));
    QCOMPARE(form_->windowTitle(), QStringLiteral("demo.hex - Microchip 18FXX2 disassembler"));
  }

  // The entries of File, Recent Files as the menu shows them, without their numbers.
  QStringList RecentEntries() {
    // The menu is brought up to date when it is about to be shown, so the signal is sent by hand
    // before reading it. This helper sits among the test slots, but Qt Test takes only slots that
    // return void as tests and does not run it as one.
    emit form_.Menu("RecentFiles1")->aboutToShow();
    QStringList entries;
    // Everything up to the first space is dropped: "&2 /tmp/a.hex" gives "/tmp/a.hex", and later
    // spaces stay. Escaped ampersands and shortened long paths are not undone, so the result
    // equals the real path only for short, plain names.
    for (const QAction* action : form_.Menu("RecentFiles1")->actions())
      entries += action->text().section(QLatin1Char(' '), 1);
    return entries;
  }

  void recentFilesKeepTheLastEightAcrossRuns() {
    // Kept with the newest first, as the menu shows them: after the loop it runs from f9 down to
    // f0.
    QStringList files;
    for (int i = 0; i < 10; ++i) {
      files.prepend(QString::fromStdString(directory_->Write("f" + std::to_string(i) + ".hex", ":020000002A0EC6\n")));
      QVERIFY(form_.List(files.front()));
    }
    QVERIFY(form_.List(files[3]));  // listed again: first once more
    // The first eight are f9 to f2, so f1 and f0 have dropped out. Moving index 3 to the front
    // gives f6, f9, f8, f7, f5, f4, f3, f2. Listing f6 a second time must move its entry, not add
    // another.
    QStringList expected = files.mid(0, 8);
    expected.move(3, 0);
    QCOMPARE(RecentEntries(), expected);

    form_.Restart();  // the next run
    QCOMPARE(RecentEntries(), expected);

    // One that is gone says so, and goes.
    std::filesystem::remove(expected[1].toStdString());
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    // Index 1 is the deleted f9. The positions in the menu match the expected list because
    // RecentEntries() refreshed it just before.
    QVERIFY(driver.Run([&] { form_.Menu("RecentFiles1")->actions().at(1)->trigger(); }));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QVERIFY2(box.detail.contains(QDir::toNativeSeparators(expected[1])), qPrintable(box.detail));
    expected.removeAt(1);
    QCOMPARE(RecentEntries(), expected);

    // The entry that failed did not move to the front, so position 0 is still f6, which exists and
    // lists without any box.
    form_.Menu("RecentFiles1")->actions().at(0)->trigger();
    QVERIFY(form_.Settle());
    QCOMPARE(form_->currentFile(), expected[0]);
  }

  void recentFilesOfThisRunStayWhenSettingsCannotBeSaved() {
    // A folder below a plain file cannot be made, even by root.
    const std::string blocker = directory_->Write("blocker", "");
    // The place for settings must change before the restart, so that the new window works with a
    // place that can never be written.
    p18dis::testing::KeepSettingsIn(QString::fromStdString(blocker + "/settings"));
    form_.Restart();
    QStringList files;
    for (int i = 0; i < 3; ++i) {
      files.prepend(QString::fromStdString(directory_->Write("f" + std::to_string(i) + ".hex", ":020000002A0EC6\n")));
      QVERIFY(form_.List(files.front()));
    }
    // With nothing stored on disk, the entries can come only from what the running window
    // remembers.
    QCOMPARE(RecentEntries(), files);
  }

  void dialogsStartInTheFolderLastUsed() {
    QVERIFY(Open(Demo()));
    // A second scratch folder, so that the folder saved to differs from the one opened from. If
    // both dialogs shared one remembered folder, one of the two comparisons below would fail.
    ScratchDirectory saved;
    QVERIFY(SaveAs(InDirectory(saved, "out.asm")));
    form_.Restart();  // the next run
    QCOMPARE(form_.Named<FileDialog>("OpenDialog1")->directory().absolutePath(), QFileInfo(Demo()).absolutePath());
    QCOMPARE(form_.Named<FileDialog>("SaveDialog1")->directory().absolutePath(),
             QDir(QString::fromStdString(saved.path().string())).absolutePath());
  }

  void f5ListsTheFileAgain() {
    const std::string file = directory_->Write("fw.hex", ":020000002A0EC6\n");
    QVERIFY(form_.List(QString::fromStdString(file)));
    // Same name, other content: the word 6E81 in place of 0E2A, so a new listing can be told from
    // the old one.
    directory_->Write("fw.hex", ":02000000816E0F\n");
    QVERIFY(form_.Action("Reload1")->isEnabled());
    // The key goes to the text view, where the focus normally is, to show that the view does not
    // swallow F5 before the menu's shortcut sees it.
    form_.Memo1()->setFocus();
    QTest::keyClick(form_.Memo1(), Qt::Key_F5);
    QVERIFY(form_.Settle());
    QCOMPARE(form_.Memo1()->toPlainText(), QStringLiteral("L_0000\tMOVWF\tPORTB,A"));
  }

  // A firmware file rebuilt on disk is offered for listing, never listed by itself.
  void changedFileIsOfferedAndEditsStay() {
    const QString file = QString::fromStdString(directory_->Write("fw.hex", ":020000002A0EC6\n"));
    QVERIFY(form_.List(file));
    form_.Memo1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(form_.Memo1(), QStringLiteral("\t; mine"));
    directory_->Write("fw.hex", ":02000000816E0F\n");
    // The system reports file changes some time after the write, so the bar is waited for, not
    // checked at once.
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->isVisible(), 5000);
    // The bar must end above the text and not cover its first lines. QRect::bottom() is the last
    // row inside the rectangle, so a bar that touches the view still passes.
    QVERIFY(form_->reloadBar()->geometry().bottom() <= form_.Memo1()->mapTo(form_->centralWidget(), QPoint()).y());
    QCOMPARE(form_.Memo1()->toPlainText(), QStringLiteral("L_0000\tMOVLW\tH'2A'\t\t; d'42'\t; mine"));
    QTest::mouseClick(form_->reloadBar()->reload(), Qt::LeftButton);
    QVERIFY(form_.Settle());
    // Once the user asks for it, the new listing replaces the text, the typed "; mine" included.
    QCOMPARE(form_.Memo1()->toPlainText(), QStringLiteral("L_0000\tMOVWF\tPORTB,A"));
    QVERIFY(!form_->reloadBar()->isVisible());
  }

  void exportSourceWritesTheSourceOfTheFileOnDisk() {
    QVERIFY(!form_.Action("ExportSource1")->isEnabled());
    QVERIFY(Open(Demo()));
    QVERIFY(form_.Action("ExportSource1")->isEnabled());
    // Changes only the view. The export must read the HEX file again, so none of this text may
    // reach the source.
    form_.Memo1()->setPlainText(QStringLiteral("edited away"));
    ModalDriver driver;
    // Export asks for the part first and for the file second; the steps have to be queued in that
    // order.
    driver.Then<PartDialog>(AcceptPart());
    driver.Then<QFileDialog>(ChooseFile(InDirectory(*directory_, "demo")));
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    const QByteArray source = QByteArray::fromStdString(ReadBytes(directory_->path() / "demo.ASM"));
    QVERIFY(source.startsWith("; demo.hex as assembler source"));
    QVERIFY(source.contains("\r\nC_0020\tMOVLW\tH'2A'\t\t; d'42'\r\n"));
    QVERIFY(source.endsWith("\tEND\r\n"));
    QVERIFY(!source.contains("edited away"));
    // With CR LF ends, even a blank line reads "\r\n\r\n", so "\n\n" would betray a bare LF and
    // "\r\r" a CR written twice.
    QVERIFY(!source.contains("\n\n") && !source.contains("\r\r"));
  }

  // The part comes from the file name, else the last one chosen; a name that is no part is not taken.
  void exportSourceAsksForThePart() {
    // The file name carries the part in lower case with "pic" before it and more text after it.
    // The single word, 6E6D, is a MOVWF whose register name depends on the part chosen.
    QVERIFY(form_.List(QString::fromStdString(directory_->Write("pic18f4550-usb.hex", ":020000006D6E23\n"))));
    QString offered, problem;
    ModalDriver driver;
    driver.Then<PartDialog>([&](PartDialog* dialog) {
      offered = dialog->Part();
      dialog->partBox()->setCurrentText(QStringLiteral("bogus"));
      auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      ok->click();
      // The first click must not close the dialog: "bogus" is refused, and the reason is read from
      // the dialog while it is still open.
      QVERIFY(dialog->isVisible());
      problem = dialog->problem()->text();
      dialog->partBox()->setCurrentText(QStringLiteral("p18f2550"));
      ok->click();
    });
    driver.Then<QFileDialog>(ChooseFile(InDirectory(*directory_, "usb.asm")));
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QCOMPARE(offered, QStringLiteral("18F4550"));
    QCOMPARE(problem, QStringLiteral("gputils knows no part bogus."));
    const std::string source = ReadBytes(directory_->path() / "usb.asm");
    // The part was typed as p18f2550 but is written as 18F2550: the leading p goes and the letters
    // become capitals.
    QVERIFY(source.find("\tLIST\tP=18F2550\r\n") != std::string::npos);
    QVERIFY(source.find("\tMOVWF\tUCON,A\r\n") != std::string::npos);

    // The demo's file name holds no part, so this time the offer has to come from the last choice.
    QVERIFY(form_.List(Demo()));
    ModalDriver again;
    again.Then<PartDialog>([&](PartDialog* dialog) {
      offered = dialog->Part();
      // Rejecting the part ends the export, which is why no step for a file dialog is queued here.
      dialog->reject();
    });
    QVERIFY(again.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    // The part the user settled on, not the 18F4550 first guessed from the file name.
    QCOMPARE(offered, QStringLiteral("18F2550"));
  }

  // A name gputils has no data for is taken only once its warning was shown
  // (a typo such as 18F2250 for 18F2550 names its likely part); Enter on a
  // name the completion offers takes it at once.
  void exportSourceWarnsBeforeAPartWithoutDataAndEnterTakesACompletion() {
    QVERIFY(form_.List(Demo()));
    QString warning;
    ModalDriver driver;
    driver.Then<PartDialog>([&](PartDialog* dialog) {
      dialog->partBox()->setCurrentText(QStringLiteral("18F2250"));
      auto* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
      // The first OK only brings up the warning. The second, with the name unchanged, takes the
      // part and lets the file dialog follow.
      ok->click();
      QVERIFY(dialog->isVisible());
      warning = dialog->problem()->text();
      // The box is tall enough for the whole warning, its last line included.
      QLabel* problem = dialog->problem();
      // The warning wraps over several lines. heightForWidth() gives the height the text needs at
      // the label's present width; a smaller label would cut it off.
      QVERIFY(problem->height() >= problem->heightForWidth(problem->width()));
      QVERIFY(problem->mapTo(dialog, QPoint(0, problem->height())).y() <= dialog->height());
      ok->click();
    });
    driver.Then<QFileDialog>(ChooseFile(InDirectory(*directory_, "typo.asm")));
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QVERIFY2(warning.startsWith(QStringLiteral("Warning: gputils has no device data for 18F2250, ")),
             qPrintable(warning));
    QVERIFY2(warning.endsWith(QStringLiteral("18F2550? OK again takes 18F2250 as it is.")), qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("18F2550")), qPrintable(warning));
    // gpasm does not know it: a part it knows stands in on the LIST line.
    QVERIFY(ReadBytes(directory_->path() / "typo.asm").find("; gpasm 1.4 does not know the 18F2250: ") !=
            std::string::npos);

    ModalDriver completed;
    completed.Then<PartDialog>([&](PartDialog* dialog) {
      QLineEdit* field = dialog->partBox()->lineEdit();
      // The field opens with an offered part in it, so it is emptied before typing.
      field->clear();
      // Typed key by key, since real typing is what makes the completer offer names.
      QTest::keyClicks(field, QStringLiteral("18f455"));
      QAbstractItemView* offered = dialog->partBox()->completer()->popup();
      QTRY_VERIFY(offered->isVisible());
      // Down selects the first name offered, completing 18f455 to 18F4550. The one Return must
      // both take that name and close the dialog, as no click on OK follows.
      QTest::keyClick(offered, Qt::Key_Down);
      QTest::keyClick(offered, Qt::Key_Return);
    });
    completed.Then<QFileDialog>(ChooseFile(InDirectory(*directory_, "completed.asm")));
    QVERIFY(completed.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QVERIFY(ReadBytes(directory_->path() / "completed.asm").find("\tLIST\tP=18F4550\r\n") != std::string::npos);
  }

  void exportSourceOfABadRecordSaysWhereAndWritesNothing() {
    // The second record's bytes add up to 02 + 2A + 0E = 3A, and 100h - 3Ah = C6, so its stated C7
    // is wrong by one.
    const QString bad = QString::fromStdString(directory_->Write("bad.hex", ":020000002A0EC6\n:020000002A0EC7\n"));
    QVERIFY(form_.List(bad));  // the listing does not check checksums
    SeenBox box;
    ModalDriver driver;
    driver.Then<PartDialog>(AcceptPart());
    driver.Then<QFileDialog>(ChooseFile(InDirectory(*directory_, "bad.asm")));
    // The box comes after both dialogs, so the bad record is reported once the target is known,
    // and the target must still not be created.
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QCOMPARE(box.text, QStringLiteral("checksum is C7h; the record's bytes make it C6h."));
    QCOMPARE(box.detail, QStringLiteral("in %1, line 2").arg(QDir::toNativeSeparators(bad)));
    QVERIFY(!QFileInfo::exists(InDirectory(*directory_, "bad.asm")));
  }

  void exportDialogKeepsItsOwnChoice() {
    QVERIFY(Open(Demo()));
    const QString exported = InDirectory(*directory_, "one.asm");
    ModalDriver driver;
    driver.Then<PartDialog>(AcceptPart());
    driver.Then<QFileDialog>(ChooseFile(exported));
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    // A save under another name between the two exports: if the dialogs shared their choice,
    // two.asm would be shown below.
    QVERIFY(SaveAs(InDirectory(*directory_, "two.asm")));
    QStringList shown;
    ModalDriver again;
    again.Then<PartDialog>(AcceptPart());
    again.Then<QFileDialog>([&](QFileDialog* dialog) {
      shown = dialog->selectedFiles();
      p18dis::testing::Cancel(dialog);
    });
    QVERIFY(again.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QCOMPARE(shown, QStringList{exported});
  }

  void startWithAFileListsIt() {
    form_->ListAtStart(Demo());
    // The listing appears after the call has returned, so the text is waited for instead of
    // compared at once.
    QTRY_COMPARE(form_.Memo1()->toPlainText(), DemoListing());
    QCOMPARE(form_->windowTitle(), QStringLiteral("demo.hex - Microchip 18FXX2 disassembler"));
  }

  void startWithAMissingFileShowsTheErrorBox() {
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] {
      form_->ListAtStart(InDirectory(*directory_, "gone.hex"));
      // Keeps the event loop turning inside the run, so that the start-up listing can fail and
      // show its box before the run ends.
      QTest::qWait(100);
    }));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QVERIFY(form_.Memo1()->toPlainText().isEmpty());
  }

  // The firmware being read is never lost to a listing saved over it, by its own name or through a link.
  void saveAsAndExportRefuseTheListedHexFile() {
    const std::string original = ReadBytes(SourcePath("examples/demo.hex"));
    const QString hex = QString::fromStdString(directory_->Write("fw.hex", original));
    // The link has another path but leads to the same file, so comparing names alone would miss it
    // and overwrite the firmware.
    std::filesystem::create_symlink(hex.toStdString(), directory_->path() / "link.hex");
    QVERIFY(form_.List(hex));
    // Two commands with two targets make four refusals. After each one the file's bytes, the view
    // and the caption must all be as before.
    for (QAction* command : {form_.Action("SaveAs"), form_.Action("ExportSource1")}) {
      for (const QString& target : {hex, InDirectory(*directory_, "link.hex")}) {
        SeenBox box;
        ModalDriver driver;
        // Save As knows no part dialog; a step queued for it there would never be used.
        if (command == form_.Action("ExportSource1")) driver.Then<PartDialog>(AcceptPart());
        driver.Then<QFileDialog>(ChooseFile(target));
        driver.Then<QMessageBox>(RecordAndConfirm(box));
        QVERIFY(driver.Run([&] { command->trigger(); }));
        // The message names the file the user chose, so through the link it says link.hex, not
        // fw.hex.
        QCOMPARE(box.text, QFileInfo(target).fileName() + QStringLiteral(" is the HEX file being listed."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(ReadBytes(hex.toStdString()), original);
        QCOMPARE(form_.Memo1()->toPlainText(), DemoListing());
        QCOMPARE(form_->windowTitle(), QStringLiteral("fw.hex - Microchip 18FXX2 disassembler"));
      }
    }
  }

  // Export, unlike Save As, asks before it replaces a file; No is the default and Escape keeps it.
  void exportAsksBeforeReplacingAFile() {
    QVERIFY(form_.List(Demo()));
    const QString existing = QString::fromStdString(directory_->Write("mine.asm", "precious"));
    // Starts as NoButton, so the comparison with No fails if the question never came up.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    ModalDriver driver;
    driver.Then<PartDialog>(AcceptPart());
    driver.Then<QFileDialog>(ChooseFile(existing));
    driver.Then<QMessageBox>([&](QMessageBox* question) {
      defaultButton = question->standardButton(question->defaultButton());
      // Escape is pressed instead of clicking No, to show that leaving the question without an
      // answer counts as a refusal.
      QTest::keyClick(question, Qt::Key_Escape);
    });
    QVERIFY(driver.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QCOMPARE(defaultButton, QMessageBox::No);
    QCOMPARE(ReadBytes(existing.toStdString()), std::string("precious"));

    ModalDriver again;
    again.Then<PartDialog>(AcceptPart());
    again.Then<QFileDialog>(ChooseFile(existing));
    again.Then<QMessageBox>([](QMessageBox* question) { question->button(QMessageBox::Yes)->click(); });
    QVERIFY(again.Run([&] { form_.Action("ExportSource1")->trigger(); }));
    QVERIFY(ReadBytes(existing.toStdString()).starts_with("; demo.hex as assembler source"));
  }

  void reloadOfADeletedFileKeepsTheListingAndTheCaption() {
    const QString file =
        QString::fromStdString(directory_->Write("fw.hex", ReadBytes(SourcePath("examples/demo.hex"))));
    QVERIFY(form_.List(file));
    std::filesystem::remove(file.toStdString());
    // Waiting for the bar first makes sure the deletion has been noticed before Reload is tried.
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->isVisible(), 5000);
    QVERIFY2(form_->reloadBar()->message().contains(QStringLiteral("fw.hex was deleted")),
             qPrintable(form_->reloadBar()->message()));
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { form_.Action("Reload1")->trigger(); }));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QCOMPARE(box.detail, QStringLiteral("in %1").arg(QDir::toNativeSeparators(file)));
    QCOMPARE(form_.Memo1()->toPlainText(), DemoListing());
    QCOMPARE(form_->windowTitle(), QStringLiteral("fw.hex - Microchip 18FXX2 disassembler"));
    // The failed reload changed nothing on disk, so the bar must still say that the file is gone.
    QVERIFY(form_->reloadBar()->message().contains(QStringLiteral("was deleted")));
  }

  // What make clean, then make, does: the new file is watched as the old one was.
  void aFileDeletedAndMadeAgainStaysWatched() {
    const QString file = QString::fromStdString(directory_->Write("fw.hex", ":020000002A0EC6\n"));
    QVERIFY(form_.List(file));
    std::filesystem::remove(file.toStdString());
    // The deletion has to be noticed before the file is written again. Otherwise both could arrive
    // as one change, and the step from missing to present would go untested.
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->message().contains(QStringLiteral("was deleted")), 5000);
    directory_->Write("fw.hex", ":02000000816E0F\n");
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->message().contains(QStringLiteral("changed on disk")), 5000);
    // Hidden by hand so that it can be visible at the end only through a new report. The bytes
    // written next equal those first listed, yet they must be offered: they differ from what the
    // file held just before.
    form_->reloadBar()->hide();
    directory_->Write("fw.hex", ":020000002A0EC6\n");
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->isVisible(), 5000);
  }

  // The watch tells a rebuild, not a chmod, a new hard link, a touch or the
  // same bytes written again: the system reports each, and the bar stays
  // away until the content changes.
  void onlyAChangedContentIsOffered() {
    const QString file = QString::fromStdString(directory_->Write("fw.hex", ":020000002A0EC6\n"));
    QVERIFY(form_.List(file));
    // The system's own watcher inside the window's FileWatch. Spying on it proves that a report
    // really arrived, so a bar that stays hidden means the report was judged harmless and not
    // merely late.
    auto* system = form_->findChild<FileWatch*>()->findChild<QFileSystemWatcher*>();
    QSignalSpy fileReports(system, &QFileSystemWatcher::fileChanged);
    QSignalSpy folderReports(system, &QFileSystemWatcher::directoryChanged);
    std::filesystem::permissions(file.toStdString(), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    QVERIFY(fileReports.wait(5000));
    // A new hard link adds an entry to the folder, so this step waits for the folder's report and
    // not the file's.
    std::filesystem::create_hard_link(file.toStdString(), InDirectory(*directory_, "link.hex").toStdString());
    QVERIFY(folderReports.wait(5000));
    // Moved by whole seconds so that the time stamp surely differs, even on file systems that
    // store it coarsely.
    std::filesystem::last_write_time(file.toStdString(),
                                     std::filesystem::last_write_time(file.toStdString()) + std::chrono::seconds(5));
    QVERIFY(fileReports.wait(5000));
    directory_->Write("fw.hex", ":020000002A0EC6\n");
    QVERIFY(fileReports.wait(5000));
    QVERIFY(!form_->reloadBar()->isVisible());
    // The counterpart to the steps above: after four harmless reports the watch must still notice
    // a real change.
    directory_->Write("fw.hex", ":02000000816E0F\n");
    QTRY_VERIFY_WITH_TIMEOUT(form_->reloadBar()->message().contains(QStringLiteral("changed on disk")), 5000);
  }

  void theReloadBarNeverWidensTheWindow() {
    const QString file = QString::fromStdString(directory_->Write(std::string(62, 'n') + ".hex", ":020000002A0EC6\n"));
    QVERIFY(form_.List(file));
    form_->resize(420, form_->height());
    const int width = form_->width();
    // Shown directly, without a change on disk, since only the layout matters here.
    form_->reloadBar()->ShowChanged(file);
    // Lets the layout react to the bar; before that the width could not have changed yet.
    QApplication::processEvents();
    QCOMPARE(form_->width(), width);
    QVERIFY2(form_->minimumSizeHint().width() <= 300, qPrintable(QString::number(form_->minimumSizeHint().width())));
    // However little of the name fits on screen, the message itself keeps it whole.
    QVERIFY(form_->reloadBar()->message().contains(QString(62, QLatin1Char('n'))));
  }

  void reloadKeepsTheCaretAndTheScrollPosition() {
    std::string lines;
    for (int word = 0; word < 2000; ++word) {
      char record[32];
      // One word per record, at twice its word number because HEX addresses count bytes: word 400h
      // stands at 0800h. The highest address, 2 * 1999, still fits in four digits. The fixed
      // checksum 00 does no harm, as the listing does not check it.
      std::snprintf(record, sizeof record, ":02%04X002A0E00\n", 2 * word);
      lines += record;
    }
    const QString file = QString::fromStdString(directory_->Write("long.hex", lines));
    QVERIFY(form_.List(file));
    QTextCursor caret(form_->views()->listingLabels()->LineOf(QStringLiteral("L_0400")));
    // "L_0400" and the tab take seven characters, so position 9 lies two letters into the
    // instruction.
    caret.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 9);
    form_.Memo1()->setTextCursor(caret);
    // Scrolled after the caret is set, because setting the caret may scroll by itself. With one
    // row per word, the caret's line ends up seven rows below the top.
    form_.Memo1()->verticalScrollBar()->setValue(0x400 - 7);
    form_.Action("Reload1")->trigger();
    QVERIFY(form_.Settle());
    QCOMPARE(form_.Memo1()->textCursor().block().text().left(7), QStringLiteral("L_0400\t"));
    QCOMPARE(form_.Memo1()->textCursor().positionInBlock(), 9);
    QCOMPARE(form_.Memo1()->verticalScrollBar()->value(), 0x400 - 7);

    // Where the caret's label is gone, as near as the new listing allows.
    directory_->Write("long.hex", lines.substr(0, lines.size() / 2));
    // The records are equally long, so half of the text is exactly 1000 of them, words 0 to 3E7h.
    // L_0400 no longer exists, and the caret must land on the last line.
    form_.Action("Reload1")->trigger();
    QVERIFY(form_.Settle());
    QCOMPARE(form_.Memo1()->textCursor().blockNumber(), form_.Memo1()->blockCount() - 1);
  }

  // Nothing to list is no failure, but the user is told.
  void aFileWithoutDataRecordsSaysSo() {
    // An empty file, one of blank lines and one with just an end-of-file record: each is readable
    // but gives no line.
    for (const std::string contents : {"", "\n\n", ":00000001FF\n"}) {
      const QString file = QString::fromStdString(directory_->Write("nothing.hex", contents));
      // Unlike a file that cannot be opened, this one is listed, so the old text must go and the
      // caption and recent files must change.
      form_.Memo1()->setPlainText(QStringLiteral("old"));
      QVERIFY(Open(file));
      QCOMPARE(form_.Memo1()->toPlainText(), QString());
      QCOMPARE(form_.Memo1()->placeholderText(), QStringLiteral("No data records in nothing.hex"));
      // Drawn in a colour that reads on the view's background.
      const QPalette colours = form_.Memo1()->palette();
      // Lightness runs from 0 to 255 and the background is black, so a dim default grey could fail
      // this.
      QVERIFY(std::abs(colours.color(QPalette::PlaceholderText).lightness() -
                       colours.color(QPalette::Base).lightness()) >= 100);
      QCOMPARE(form_->windowTitle(), QStringLiteral("nothing.hex - Microchip 18FXX2 disassembler"));
      QCOMPARE(RecentEntries().value(0), QDir::toNativeSeparators(file));
    }
    QVERIFY(Open(Demo()));
    QCOMPARE(form_.Memo1()->placeholderText(), QString());
  }

  void recentFilesShowTheirNamesAsTheyAre() {
    const QString ampersand = QString::fromStdString(directory_->Write("R&D_fw.hex", ":020000002A0EC6\n"));
    std::filesystem::create_directories(directory_->path() / std::string(120, 'd'));
    const QString deep = InDirectory(*directory_, (std::string(120, 'd') + "/deep.hex").c_str());
    directory_->Write(std::string(120, 'd') + "/deep.hex", ":020000002A0EC6\n");
    QVERIFY(form_.List(ampersand));
    QVERIFY(form_.List(deep));
    emit form_.Menu("RecentFiles1")->aboutToShow();
    const QList<QAction*> entries = form_.Menu("RecentFiles1")->actions();
    // Two entries, the newest first: entries[0] is the deep path and entries[1] the name with the
    // ampersand.
    QCOMPARE(entries.size(), 2);
    // "&&" shows as "&"; the one "&" marks the entry's number as its access letter.
    QCOMPARE(entries[1]->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(ampersand).replace("&", "&&"));
    // A long path is cut in the middle, keeping its start and the file's name.
    const QString shown = entries[0]->text();
    QVERIFY2(shown.contains(QChar(0x2026)) && shown.endsWith(QStringLiteral("deep.hex")), qPrintable(shown));
    QVERIFY(form_.Menu("RecentFiles1")->fontMetrics().horizontalAdvance(shown) <
            form_.Menu("RecentFiles1")->fontMetrics().horizontalAdvance(deep));
    // The path cut short in the entry can still be read in full in its tooltip.
    QCOMPARE(entries[0]->toolTip(), QDir::toNativeSeparators(deep));
  }

  void zoomKeysAndTheWheelSizeTheTextAndTheSizeIsKept() {
    form_.Memo1()->setFocus();
    // Plus and Equal both enlarge, since on many keyboards the plus sign needs Shift. Each adds
    // one pixel to the 13 of the design.
    QTest::keyClick(form_.Memo1(), Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(form_.Memo1(), Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(form_.Memo1()->font().pixelSize(), 15);
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user, and takes one
    // pixel off again.
    QWheelEvent wheel(QPointF(10, 10), form_.Memo1()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form_.Memo1()->viewport(), &wheel);
    QCOMPARE(form_.Memo1()->font().pixelSize(), 14);
    form_.Restart();  // the next run
    QCOMPARE(form_.Memo1()->font().pixelSize(), 14);
    QVERIFY(form_.Memo1()->font().bold());
    form_->show();
    // The window made by the restart must be active before it is sent keys, as Qt delivers
    // shortcuts only to the active window.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    form_.Memo1()->setFocus();
    QTest::keyClick(form_.Memo1(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(form_.Memo1()->font().pixelSize(), 13);
  }

  void helpKeysListsEveryKey() {
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { form_.Action("Keys1")->trigger(); }));
    QCOMPARE(box.title, QStringLiteral("Keys"));
    // Parts of the text are looked up, so its wording and layout may change as long as these names
    // stay. A missing one is printed as the failure message.
    for (const char* key : {"Ctrl+O", "Ctrl+Shift+S", "Ctrl+Q", "F5", "Escape", "F12", "Ctrl+G", "Alt+Left", "Ctrl+F",
                            "F3", "Shift+F10", "Ctrl+plus", "Ctrl+wheel", "Ctrl+0"}) {
      QVERIFY2(box.text.contains(QLatin1String(key)), key);
    }
  }

  void exitEndsTheEventLoop() {
    // Text that was never saved must not bring up a question on exit: no step is queued to answer
    // one, and the loop below would not end.
    form_.Memo1()->setPlainText(QStringLiteral("unsaved"));
    // Queued to run once the event loop has started, because a request to quit made before exec()
    // would have no effect.
    QTimer::singleShot(0, form_.Action("Exit1"), &QAction::trigger);
    QCOMPARE(QCoreApplication::exec(), 0);
  }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so the generated moc code has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
