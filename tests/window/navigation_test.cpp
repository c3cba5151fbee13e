// Following labels, finding text and dropping files, driven by real key,
// mouse and drop events.
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

#include "app/find_bar.h"
#include "app/label_navigator.h"
#include "app/main_window.h"
#include "app/views/views.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/settings_sandbox.h"
#include "window/window_under_test.h"

using p18dis::testing::Demo;
using p18dis::testing::ModalDriver;
using p18dis::testing::RecordAndConfirm;
using p18dis::testing::ScratchDirectory;
using p18dis::testing::SeenBox;
using p18dis::testing::SourcePath;

namespace {}  // namespace

// Each test gets a window of its own with the demo listing loaded, sends real events to the view
// or the find field, and checks where the text cursor ended up and what the window says about it.
// QTest calls init before and cleanup after each private slot, so no jump, edit or search carries
// over to the next test. The helpers above the slots turn a label into a cursor position or a
// mouse position, and read back the line, column and notice. Tests that open a dialog queue its
// answer in a ModalDriver first and then send the key inside Run, since the dialog is answered
// from the driver's timer.
class NavigationTest : public QObject {
  Q_OBJECT

 private:
  p18dis::testing::WindowUnderTest form_;
  // Borrowed from form_ and read again by init for each test, because cleanup resets the window it
  // came from. Not to be used before init has run.
  QPlainTextEdit* view_ = nullptr;

  // Puts the cursor inside the first occurrence of `text` on the line starting with `line`.
  void PlaceCursor(const QString& line, const QString& text) {
    // A failed check in here marks the test as failed but by default returns only from this
    // helper. The calling test then goes on with the cursor where it was, so later failures in the
    // same test may just follow from this one.
    QTextBlock block = form_->views()->listingLabels()->LineOf(line);
    QVERIFY2(block.isValid(), qPrintable(line));
    // Counts from the start of the line and takes the first match, so a line whose own label
    // equals `text` would yield that label and not its operand. No match gives -1, which the next
    // check catches.
    const int column = static_cast<int>(block.text().indexOf(text));
    QVERIFY2(column >= 0, qPrintable(text));
    QTextCursor cursor(block);
    // Two characters in, the cursor stands between "L_" and the digits, clearly inside the label.
    // For "L_0035", a tab, "GOTO", a tab and "L_0010", the label starts at column 12 and the
    // cursor goes to 14.
    cursor.setPosition(block.position() + column + 2);
    view_->setTextCursor(cursor);
  }

  QString CurrentLine() const { return view_->textCursor().block().text(); }
  // The notice the view shows, or nothing while none is shown.
  QString Notice() const {
    // The label may keep its old text while hidden, so visibility decides: a hidden notice reads
    // as an empty string, which tests compare with QString().
    const QLabel* notice = form_->views()->listingLabels()->notice();
    return notice->isVisible() ? notice->text() : QString();
  }
  // Counts characters, so a tab is one column however wide it is drawn.
  int CurrentColumn() const { return view_->textCursor().positionInBlock(); }

  // Where on screen the view shows the character at `position`.
  QPoint PointOf(int position) const {
    // A second cursor on the same document, so that measuring doesn't move the one the view shows.
    // Nothing is scrolled either: the position must already be in sight for a click on the result
    // to hit it.
    QTextCursor cursor(view_->document());
    cursor.setPosition(position);
    // cursorRect answers in the viewport's coordinates, so mouse events using this point go to
    // viewport(), not to the view. The caret rectangle lies on the boundary between two
    // characters; two pixels to the right moves the point onto the one at `position`.
    return view_->cursorRect(cursor).center() + QPoint(2, 0);
  }

  // Sends the two events a drag ends with. The mime data lives on the stack and the events only
  // point to it, which works because sendEvent handles each event before it returns.
  void Drop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* target = view_->viewport();
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The enter event has to come first: Qt hands a drop to the widget that accepted the drag, so
    // a drop on its own would reach nobody.
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }

 private slots:
  void init() {
    // A failure in init makes QTest skip the test itself. The window has to be started before its
    // view can be fetched.
    QVERIFY(form_.Start());
    view_ = form_.Memo1();
    QVERIFY(form_.List(Demo()));
    view_->setFocus();
  }

  // Runs after a failed test as well, so a half-finished one leaves no window behind for the next.
  void cleanup() { form_.reset(); }

  // Two jumps are made, L_0035 to L_0010 and L_0024 to L_0023, with the cursor moved by hand in
  // between. Going back therefore visits L_0024 and then L_0035, and going forward visits L_0024
  // and then L_0023. L_0010, where the first jump landed, is not a stop, because the second jump
  // didn't start there.
  void f12FollowsTheLabelAndAltLeftComesBack() {
    PlaceCursor(QStringLiteral("L_0035"), QStringLiteral("L_0010"));  // GOTO L_0010
    QTest::keyClick(view_, Qt::Key_F12);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0010\tMOVLW")));
    // A jump lands at the start of the line, whatever column it was started from.
    QCOMPARE(CurrentColumn(), 0);

    PlaceCursor(QStringLiteral("L_0024"), QStringLiteral("L_0023"));  // BNZ L_0023
    QTest::keyClick(view_, Qt::Key_F12);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0023\tDECFSZ")));

    // Back to where each jump started, the latest first.
    QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0024\tBNZ")));
    QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0035\tGOTO")));
    // Going back restores the exact column and not just the line: 12 for the start of the operand
    // plus the 2 that PlaceCursor adds.
    QCOMPARE(CurrentColumn(), 14);
    QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);  // nothing further back
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0035\tGOTO")));

    QTest::keyClick(view_, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0024\tBNZ")));
    QTest::keyClick(view_, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0023\tDECFSZ")));
    QTest::keyClick(view_, Qt::Key_Right, Qt::AltModifier);  // nothing further forward
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0023\tDECFSZ")));
  }

  void ctrlClickFollowsTheLabelUnderTheMouse() {
    const QTextBlock call = form_->views()->listingLabels()->LineOf(QStringLiteral("L_0025"));  // CALL L_0037,FAST
    const int column = static_cast<int>(call.text().indexOf(QStringLiteral("L_0037")));
    // The point lies just past the label's first character. It is worked out again for the second
    // click below, because the jump may have scrolled the view in between.
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(call.position() + column + 1));
    QVERIFY2(CurrentLine().startsWith(QStringLiteral("L_0037\tRETURN")), qPrintable(CurrentLine()));

    // A plain click only places the cursor.
    QTest::mouseClick(view_->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(call.position() + column + 1));
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0025\tCALL")));
  }

  void jumpCentresTheTarget() {
    // A long listing, so that the target can stand in the middle.
    QString text;
    for (int line = 0; line < 2000; ++line) {
      text += QStringLiteral("L_%1\tNOP\n").arg(QString::number(line, 16).toUpper(), 4, QLatin1Char('0'));
    }
    // 9000 lies beyond 07CF, so this label repeats none of the generated ones.
    text += QStringLiteral("L_9000\tGOTO\tL_03E8");
    view_->setPlainText(text);
    view_->moveCursor(QTextCursor::End);
    // From the very end of the text, one step left puts the cursor before the last digit of
    // L_03E8, inside the label that F12 is to follow.
    QTest::keyClick(view_, Qt::Key_Left);
    QTest::keyClick(view_, Qt::Key_F12);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_03E8\t")));
    const int middle = view_->viewport()->height() / 2;
    // One line of tolerance, because the view scrolls by whole lines and the target can seldom
    // stand at the exact middle pixel.
    QVERIFY2(std::abs(view_->cursorRect().center().y() - middle) <= view_->fontMetrics().lineSpacing(),
             qPrintable(QString::number(view_->cursorRect().center().y())));
  }

  // The match of a find stands in the middle of the view, as a label followed does.
  void findCentresItsMatch() {
    QString text;
    for (int line = 0; line < 2000; ++line) {
      text += QStringLiteral("L_%1\tNOP\n").arg(QString::number(line, 16).toUpper(), 4, QLatin1Char('0'));
    }
    // The last line names no label here, unlike in the jump test, so L_03E8 occurs once and the
    // find can match only its own line. Setting the text also puts the cursor at the start, so the
    // search has to travel down to it.
    view_->setPlainText(text + QStringLiteral("L_9000\tSLEEP"));
    form_->findBar()->Open();
    form_->findBar()->text()->setText(QStringLiteral("L_03E8"));
    QVERIFY(form_->findBar()->Find({}));
    QCOMPARE(view_->textCursor().selectedText(), QStringLiteral("L_03E8"));
    const int middle = view_->viewport()->height() / 2;
    QVERIFY2(std::abs(view_->cursorRect().center().y() - middle) <= view_->fontMetrics().lineSpacing(),
             qPrintable(QString::number(view_->cursorRect().center().y())));
  }

  void ctrlGGoesToALabelOrAWordAddress() {
    // The first three inputs show the accepted spellings: a full label, a hex word address without
    // its leading zeros, and a label in lower case with spaces around it.
    struct Case {
      QString typed;
      QString line;  // the line it lands on
    };
    // 0026h lies within the CALL at 0025h; a label repeats where bytes are listed again.
    for (const Case& c : {Case{QStringLiteral("L_0023"), QStringLiteral("L_0023\tDECFSZ")},
                          Case{QStringLiteral("23"), QStringLiteral("L_0023\tDECFSZ")},
                          Case{QStringLiteral(" l_0037 "), QStringLiteral("L_0037\tRETURN")},
                          Case{QStringLiteral("0026"), QStringLiteral("L_0025\tCALL")}}) {
      // Each case starts from the first line, so that going back afterwards must end at block 0.
      view_->moveCursor(QTextCursor::Start);
      ModalDriver driver;
      // The step has to be queued before Run sends the key. It captures the case by reference,
      // which holds because Run is done with it before the loop moves on.
      driver.Then<QInputDialog>([&](QInputDialog* dialog) {
        dialog->setTextValue(c.typed);
        dialog->accept();
      });
      QVERIFY(driver.Run([&] { QTest::keyClick(view_, Qt::Key_G, Qt::ControlModifier); }));
      QVERIFY2(CurrentLine().startsWith(c.line), qPrintable(c.typed + QStringLiteral(": ") + CurrentLine()));
      // Back where it started, once the window is active again after the dialog.
      form_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);
      QCOMPARE(view_->textCursor().blockNumber(), 0);
    }
    // Called directly, without the dialog, to see the refusal as a return value. "7777" reads as a
    // hex address, so the notice names it as a label; "GIE" is not hex and gets the other wording.
    QVERIFY(!form_->views()->listingLabels()->GoTo(QStringLiteral("7777")));
    QCOMPARE(Notice(), QStringLiteral("L_7777 is not in this listing"));
    QVERIFY(!form_->views()->listingLabels()->GoTo(QStringLiteral("GIE")));
    QCOMPARE(Notice(), QStringLiteral("GIE is neither a label nor a word address"));
  }

  // The notice outlives the dialog that asked, and goes with the next key.
  void goToNoticeStaysUntilTheNextKey() {
    ModalDriver driver;
    driver.Then<QInputDialog>([&](QInputDialog* dialog) {
      dialog->setTextValue(QStringLiteral("7777"));
      dialog->accept();
    });
    QVERIFY(driver.Run([&] { QTest::keyClick(view_, Qt::Key_G, Qt::ControlModifier); }));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // Lets events still pending from the dialog's closing and the window's activation arrive
    // first, since the notice has to survive those too.
    QApplication::processEvents();
    QCOMPARE(Notice(), QStringLiteral("L_7777 is not in this listing"));
    // The notice must lie wholly inside the visible text area, not merely overlap it.
    QVERIFY(view_->viewport()->rect().contains(form_->views()->listingLabels()->notice()->geometry()));
    QTest::keyClick(view_, Qt::Key_Down);
    QCOMPARE(Notice(), QString());
  }

  // With the focus in the find field, the navigation keys still act on the view.
  void navigationKeysWorkFromTheFindField() {
    PlaceCursor(QStringLiteral("L_0000"), QStringLiteral("L_0010"));
    // Kept as a block number, so that the return is checked against this very line and not just
    // one that reads the same.
    const int start = view_->textCursor().blockNumber();
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = form_->findBar()->text();
    // The focus may arrive a little after the key press, so this waits for it. The keys that
    // follow are sent to the field and not to the view.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_F12);
    QVERIFY2(CurrentLine().startsWith(QStringLiteral("L_0010\t")), qPrintable(CurrentLine()));
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(view_->textCursor().blockNumber(), start);
    QTest::keyClick(field, Qt::Key_Right, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0010\t")));
    ModalDriver driver;
    driver.Then<QInputDialog>([&](QInputDialog* dialog) {
      dialog->setTextValue(QStringLiteral("L_0023"));
      dialog->accept();
    });
    QVERIFY(driver.Run([&] { QTest::keyClick(field, Qt::Key_G, Qt::ControlModifier); }));
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0023\t")));
  }

  void shiftF10OpensTheContextMenuWithItsKey() {
    PlaceCursor(QStringLiteral("L_0024"), QStringLiteral("L_0023"));
    QTest::keyClick(view_, Qt::Key_F10, Qt::ShiftModifier);
    QMenu* menu = nullptr;
    // The popup may come up later, so it is polled for; the assignment inside the condition leaves
    // `menu` set once the wait succeeds. The key press has to return with the menu still open,
    // since the test itself closes it below.
    QVERIFY(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QAction* follow = menu->actions().first();
    QCOMPARE(follow->text(), QStringLiteral("Go to L_0023"));
    QCOMPARE(follow->shortcut(), QKeySequence(Qt::Key_F12));
    // Some platforms hide shortcuts in context menus by default, so having the key set on the
    // action is not enough for the user to see it.
    QVERIFY(follow->isShortcutVisibleInContextMenu());
    // An open popup would go on taking the input, so it is closed before the test ends.
    menu->close();
  }

  void unknownLabelSaysSoAndStays() {
    PlaceCursor(QStringLiteral("L_0035"), QStringLiteral("L_0010"));
    view_->moveCursor(QTextCursor::EndOfBlock);
    // The line now holds two labels: its target L_0010, which exists, and L_7777 in the comment,
    // which doesn't. The one under the cursor must win, with no falling back to the line's target.
    QTest::keyClicks(view_, QStringLiteral("\t; see L_7777"));
    const int before = view_->textCursor().position();
    QTest::keyClick(view_, Qt::Key_Left);
    QTest::keyClick(view_, Qt::Key_F12);
    // `before` is the end of the line and the Left key took one step from it, so before - 1 means
    // that F12 moved nothing.
    QCOMPARE(view_->textCursor().position(), before - 1);
    QCOMPARE(Notice(), QStringLiteral("L_7777 is not in this listing"));
  }

  void labelsFollowTheEdits() {
    // A line typed by hand carries a label that can be found.
    view_->moveCursor(QTextCursor::End);
    // Return at the end of the text opens a new last line for the label typed next.
    QTest::keyClick(view_, Qt::Key_Return);
    QTest::keyClicks(view_, QStringLiteral("L_7777\tNOP"));
    PlaceCursor(QStringLiteral("L_0000"), QStringLiteral("L_0010"));
    view_->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClicks(view_, QStringLiteral("\t; or L_7777"));
    // Steps back from the end of the line into the L_7777 just typed, so that F12 acts on it and
    // not on L_0010 earlier in the line.
    QTest::keyClick(view_, Qt::Key_Left);
    QTest::keyClick(view_, Qt::Key_F12);
    QCOMPARE(CurrentLine(), QStringLiteral("L_7777\tNOP"));

    // A deleted line's label is gone.
    QTextCursor target(form_->views()->listingLabels()->LineOf(QStringLiteral("L_0010")));
    // Selects the line together with the break before it, so the removal leaves no empty line.
    // This cursor is separate from the view's, so the edit goes straight into the document.
    target.select(QTextCursor::BlockUnderCursor);
    target.removeSelectedText();
    // The GOTO still names L_0010 although that line is gone, so following it must fail with the
    // notice and leave the cursor alone.
    PlaceCursor(QStringLiteral("L_0035"), QStringLiteral("L_0010"));
    const QString line = CurrentLine();
    QTest::keyClick(view_, Qt::Key_F12);
    QCOMPARE(CurrentLine(), line);
    QCOMPARE(Notice(), QStringLiteral("L_0010 is not in this listing"));
  }

  void contextMenuOffersTheLabelBesideTheStandardEntries() {
    PlaceCursor(QStringLiteral("L_0024"), QStringLiteral("L_0023"));
    // Raises the signal directly instead of clicking. For a scrolling view its position is in
    // viewport coordinates, which is what cursorRect gives.
    emit view_->customContextMenuRequested(view_->cursorRect().center());
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QStringList entries;
    // The ampersands mark mnemonics and are taken out so that the plain words compare. Standard
    // entries may also carry their shortcut in the text, which is why they are looked for in the
    // joined string and not matched whole.
    for (const QAction* action : menu->actions()) entries += action->text().remove(QLatin1Char('&'));
    QCOMPARE(entries.first(), QStringLiteral("Go to L_0023"));
    QVERIFY2(entries.join(QLatin1Char('|')).contains(QStringLiteral("Copy")),
             qPrintable(entries.join(QLatin1Char('|'))));
    QVERIFY(entries.join(QLatin1Char('|')).contains(QStringLiteral("Select All")));
    // Carries out the action as a click would but doesn't close the menu, hence the close after
    // it.
    menu->actions().first()->trigger();
    menu->close();
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0023\tDECFSZ")));
  }

  // The menu shows for where the mouse is: the caret may stand elsewhere.
  void contextMenuActsOnTheClickedLine() {
    PlaceCursor(QStringLiteral("L_0000"), QStringLiteral("L_0010"));                            // GOTO L_0010
    const QTextBlock call = form_->views()->listingLabels()->LineOf(QStringLiteral("L_0025"));  // CALL L_0037,FAST
    // Caret and mouse now disagree: the caret's line would offer L_0010, the clicked one L_0037.
    // The click is on the line's own label, L_0025, which must not be offered as the target.
    emit view_->customContextMenuRequested(PointOf(call.position() + 2));                       // on its own label
    QMenu* menu = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Go to L_0037"));
    menu->actions().first()->trigger();
    menu->close();
    QVERIFY2(CurrentLine().startsWith(QStringLiteral("L_0037\tRETURN")), qPrintable(CurrentLine()));
    // Back leads to the line the menu was asked on.
    QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0025\tCALL")));
  }

  // F12 anywhere on a line, its own label included, follows the line's target.
  void f12OnALineFollowsItsTarget() {
    // A cursor made from a block stands at its first column, so here it is on the line's own
    // label, not in the operand as PlaceCursor would have it.
    QTextCursor start(form_->views()->listingLabels()->LineOf(QStringLiteral("L_0035")));  // GOTO L_0010
    view_->setTextCursor(start);
    QTest::keyClick(view_, Qt::Key_F12);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0010\tMOVLW")));
    QTextCursor none(form_->views()->listingLabels()->LineOf(QStringLiteral("L_0002")));  // NOP: nowhere to go
    view_->setTextCursor(none);
    QTest::keyClick(view_, Qt::Key_F12);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0002\tNOP")));
  }

  void anotherListingForgetsTheJumps() {
    PlaceCursor(QStringLiteral("L_0035"), QStringLiteral("L_0010"));
    QTest::keyClick(view_, Qt::Key_F12);
    ScratchDirectory directory;
    QVERIFY(form_.List(QString::fromStdString(directory.Write("other.hex", ":080000002A0E2A0E2A0E2A0E8E\n"))));
    // The end of the text is away from both ends of the earlier jump, so a remembered one would
    // show as a move.
    view_->moveCursor(QTextCursor::End);
    const int position = view_->textCursor().position();
    QTest::keyClick(view_, Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(view_, Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(view_->textCursor().position(), position);
  }

  void jumpMarksTheLineItLandsOnForAMoment() {
    PlaceCursor(QStringLiteral("L_0035"), QStringLiteral("L_0010"));
    QTest::keyClick(view_, Qt::Key_F12);
    // Read right after the key, because the mark is taken away again after a while.
    const QList<QTextEdit::ExtraSelection> marks = view_->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().cursor.block().text(), CurrentLine());
    QVERIFY(marks.first().format.property(QTextFormat::FullWidthSelection).toBool());
    // Returns as soon as the mark is gone; three times its normal duration leaves room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(view_->extraSelections().isEmpty(), 3 * LabelNavigator::kLandingShownMs);
  }

  // Whatever the hint says, the field and the buttons stay where the mouse expects them.
  void findBarKeepsStillAndForgetsAFailedMatch() {
    FindBar* bar = form_->findBar();
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // Collects the places of the widgets inside the bar, nested ones included. The hint is left
    // out, as it is the one whose text changes.
    const auto places = [&] {
      QList<QRect> rects;
      for (const QWidget* child : bar->findChildren<QWidget*>()) {
        if (child != bar->hint()) rects += child->geometry();
      }
      return rects;
    };
    // Taken after the events above were processed, so that the bar's first layout is done.
    // Measured earlier, the places could differ without the hint having moved anything.
    const QList<QRect> before = places();
    QTest::keyClicks(bar->text(), QStringLiteral("movff"));
    QTest::keyClick(bar->text(), Qt::Key_Return);
    QVERIFY(view_->textCursor().hasSelection());
    QTest::keyClick(bar->text(), Qt::Key_F3, Qt::ShiftModifier);  // none before: from the end
    QCOMPARE(bar->hint()->text(), QStringLiteral("Wrapped around"));
    QCoreApplication::processEvents();
    QCOMPARE(places(), before);

    QTest::keyClicks(bar->text(), QStringLiteral("zz"));
    QTest::keyClick(bar->text(), Qt::Key_Return);
    QCOMPARE(bar->hint()->text(), QStringLiteral("No match"));
    QCoreApplication::processEvents();
    QCOMPARE(places(), before);
    // The match found before must not stay selected, or it would look like the result of the
    // failed search.
    QVERIFY(!view_->textCursor().hasSelection());
  }

  void findMovesForwardBackwardAndWraps() {
    FindBar* bar = form_->findBar();
    QVERIFY(!bar->isVisible());
    // The search runs from the cursor, so starting at the top makes the first match of the listing
    // the first one found.
    view_->moveCursor(QTextCursor::Start);
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(bar->text()->hasFocus());
    QVERIFY(view_->geometry().bottom() < bar->geometry().top());  // beside the text, not over it

    QTest::keyClicks(bar->text(), QStringLiteral("movff"));
    QTest::keyClick(bar->text(), Qt::Key_Return);
    // Typed in lower case, found in upper case: the selection holds the listing's own text.
    QCOMPARE(view_->textCursor().selectedText(), QStringLiteral("MOVFF"));
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0016")));
    // MOVFF stands on two lines, L_0016 and L_0018. The five searches land on 0016, 0018, 0016,
    // then by wrapping backward on 0018 and by wrapping forward on 0016. Each must step off the
    // current match and not find it again.
    QTest::keyClick(bar->text(), Qt::Key_F3);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0018")));
    QTest::keyClick(bar->text(), Qt::Key_F3, Qt::ShiftModifier);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0016")));
    QTest::keyClick(bar->text(), Qt::Key_F3, Qt::ShiftModifier);  // none before: from the end
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0018")));
    QCOMPARE(bar->hint()->text(), QStringLiteral("Wrapped around"));
    QTest::keyClick(bar->text(), Qt::Key_F3);  // none after: from the start
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_0016")));
  }

  void findIgnoresCaseUnlessAsked() {
    FindBar* bar = form_->findBar();
    QTest::keyClick(view_, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(bar->text(), QStringLiteral("sleep"));
    QTest::keyClick(bar->text(), Qt::Key_Return);
    QVERIFY(CurrentLine().startsWith(QStringLiteral("L_002B\tSLEEP")));

    // A click goes to the middle of a widget by default, which in a wide check box can miss the
    // part that reacts. Four pixels from the left edge, at half height, hits the box itself.
    QTest::mouseClick(bar->matchCase(), Qt::LeftButton, Qt::NoModifier, QPoint(4, bar->matchCase()->height() / 2));
    QVERIFY(bar->matchCase()->isChecked());
    const int before = view_->textCursor().position();
    bar->text()->setFocus();
    QTest::keyClick(bar->text(), Qt::Key_Return);
    QCOMPARE(bar->hint()->text(), QStringLiteral("No match"));
    QVERIFY(bar->hint()->isVisible());
    // Only the position is compared: a failed search drops the selection but leaves the cursor
    // where the match ended.
    QCOMPARE(view_->textCursor().position(), before);

    QTest::keyClick(bar->text(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(view_->hasFocus());
    // The layout gives the bar's room back to the view once events are processed, so the size is
    // waited for.
    QTRY_COMPARE(view_->geometry(), form_->centralWidget()->rect());
  }

  void droppedFileIsListedAsOpenListsIt() {
    ScratchDirectory directory;
    // One record with the two data bytes 2A 0E. They make a single word, listed as MOVLW with 2A
    // in hex and 42 in decimal.
    const QString file = QString::fromStdString(directory.Write("dropped.hex", ":020000002A0EC6\n"));
    // Stands in for the demo listing, so that the text compared below can only have come from the
    // dropped file.
    view_->setPlainText(QStringLiteral("old"));
    Drop({QUrl::fromLocalFile(file)});
    QTRY_COMPARE(view_->toPlainText(), QStringLiteral("L_0000\tMOVLW\tH'2A'\t\t; d'42'"));
  }

  void droppedMissingFileShowsTheErrorBoxAndKeepsTheView() {
    ScratchDirectory directory;
    const QString before = view_->toPlainText();
    // RecordAndConfirm keeps a reference to this and fills it while Run is going, so it has to
    // outlive the run.
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] {
      // The directory exists but gone.hex was never written to it, so the drop names a local file
      // that can't be opened.
      Drop({QUrl::fromLocalFile(QString::fromStdString((directory.path() / "gone.hex").string()))});
      QTest::qWait(50);
    }));
    QCOMPARE(box.text, QStringLiteral("File not found."));
    QCOMPARE(view_->toPlainText(), before);
  }

  void otherDropsDoNothing() {
    ScratchDirectory directory;
    // Both files hold a record that is listed when dropped alone, so what is refused here is their
    // number and not their content.
    const QString one = QString::fromStdString(directory.Write("one.hex", ":020000002A0EC6\n"));
    const QString two = QString::fromStdString(directory.Write("two.hex", ":020000002A0EC6\n"));
    const QString before = view_->toPlainText();
    Drop({QUrl::fromLocalFile(one), QUrl::fromLocalFile(two)});
    Drop({QUrl(QStringLiteral("https://example.com/firmware.hex"))});
    // That nothing happens can't be polled for, as such a check would pass at once. The pause
    // gives a listing started by either drop time to show up.
    QTest::qWait(50);
    QCOMPARE(view_->toPlainText(), before);
  }
};

// Supplies main with an application object and runs the private slots in the order they are
// declared. The include below is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(NavigationTest)
#include "navigation_test.moc"
