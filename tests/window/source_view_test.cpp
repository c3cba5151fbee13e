// The source view as a user meets it: Ctrl+U shows the source of the listed
// file for the part its name names, at the address the caret stood at, and
// back; its labels, byte addresses, find, colours, Save As and Reload; and
// a question before a new part would throw its edits away.
#include "app/views/source_view.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/document_text.h"
#include "app/find_bar.h"
#include "app/form_pump.h"
#include "app/label_navigator.h"
#include "app/main_window.h"
#include "app/save_listing.h"
#include "app/views/part_dialog.h"
#include "app/views/source_colours.h"
#include "app/views/views.h"
#include "support/test_support.h"
#include "window/modal_driver.h"
#include "window/window_under_test.h"

using p18dis::testing::ChooseFile;
using p18dis::testing::ModalDriver;
using p18dis::testing::ReadBytes;
using p18dis::testing::ScratchDirectory;
using p18dis::testing::SourcePath;

class SourceViewTest : public QObject {
  Q_OBJECT

 private:
  p18dis::testing::WindowUnderTest form_;
  std::unique_ptr<ScratchDirectory> directory_;
  QString file_;

  QPlainTextEdit* Source() const { return form_->views()->source()->view(); }
  QString CaretLine(QPlainTextEdit* view) const { return view->textCursor().block().text(); }
  void PutCaretOn(QPlainTextEdit* view, const QString& start, int column = 0) {
    const QTextBlock line = view == form_.Memo1() ? form_->views()->listingLabels()->LineOf(start)
                                                  : form_->views()->source()->navigator()->LineOf(start);
    QVERIFY2(line.isValid(), qPrintable(start));
    QTextCursor caret(line);
    caret.setPosition(line.position() + column);
    view->setTextCursor(caret);
  }
  // Chooses `part` in View, Part..., then answers a question, if one comes, with `answer`.
  bool ChoosePart(const QString& part, std::optional<QMessageBox::StandardButton> answer = std::nullopt) {
    ModalDriver driver;
    driver.Then<PartDialog>([part](PartDialog* dialog) {
      dialog->partBox()->setCurrentText(part);
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    if (answer) driver.Then<QMessageBox>([answer](QMessageBox* box) { box->button(*answer)->click(); });
    return driver.Run([&] { form_.Action("ViewPart1")->trigger(); });
  }

 private slots:
  void init() {
    directory_ = std::make_unique<ScratchDirectory>();
    file_ =
        QString::fromStdString(directory_->Write("pic18f4550-demo.hex", ReadBytes(SourcePath("examples/demo.hex"))));
    QVERIFY(form_.Start());
    QVERIFY(form_.List(file_));
  }
  void cleanup() {
    form_.reset();
    directory_.reset();
  }

  void ctrlUShowsTheSourceAtTheSameAddressAndComesBack() {
    const QString listing = form_.Memo1()->toPlainText();
    PutCaretOn(form_.Memo1(), QStringLiteral("L_0023"));
    QTest::keyClick(form_.Memo1(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY(form_.Settle());
    QVERIFY(form_->views()->SourceShown());
    QVERIFY(form_.Action("ViewSource1")->isChecked());
    QVERIFY(Source()->hasFocus() || !form_->isActiveWindow());
    const QString source = Source()->toPlainText();
    QVERIFY(source.contains(QStringLiteral("\n\tLIST\tP=18F4550\n")));
    QVERIFY(source.contains(QStringLiteral("; Written for the 18F4550, which the file name names.")));
    // Word 0023h is byte 0046h.
    QVERIFY2(CaretLine(Source()).startsWith(QStringLiteral("C_0046\tDECFSZ")), qPrintable(CaretLine(Source())));

    // Back at the same address: byte 004Ah, inside the CALL at word 0025h.
    PutCaretOn(Source(), QStringLiteral("C_0046"));
    QTest::keyClick(Source(), Qt::Key_Down);
    QTest::keyClick(Source(), Qt::Key_Down);
    QVERIFY(CaretLine(Source()).startsWith(QStringLiteral("\tCALL\tC_006E,FAST")));
    QTest::keyClick(Source(), Qt::Key_U, Qt::ControlModifier);
    QVERIFY(form_.Settle());
    QVERIFY(!form_->views()->SourceShown());
    QVERIFY(form_.Action("ViewListing1")->isChecked());
    QVERIFY2(CaretLine(form_.Memo1()).startsWith(QStringLiteral("L_0025\tCALL")), qPrintable(CaretLine(form_.Memo1())));
    // The listing is the specified one still.
    QCOMPARE(form_.Memo1()->toPlainText(), listing);
  }

  // The listing's labels count 16-bit word addresses; the views switch by
  // the full byte address each line's words lie at, above 64 KB and at 0.
  void switchingKeepsThePlaceAboveSixtyFourKilobytes() {
    using p18dis::testing::HexRecord;
    const std::string image = HexRecord(0x0000, 0x04, {0x00, 0x00}) +
                              HexRecord(0x0000, 0x00, {0x4D, 0xEF, 0x89, 0xF0}) +  // GOTO 1129Ah
                              HexRecord(0x0000, 0x04, {0x00, 0x01}) +
                              HexRecord(0x129A, 0x00, {0x2A, 0x0E, 0x12, 0x00}) +  // MOVLW 2Ah, RETURN
                              HexRecord(0x0000, 0x01, {});
    QVERIFY(form_.List(QString::fromStdString(directory_->Write("pic18f4550-far.hex", image))));
    const struct {
      QString listing;
      QString source;
    } places[] = {{QStringLiteral("L_094D\tMOVLW"), QStringLiteral("C_1129A\tMOVLW")},
                  {QStringLiteral("L_0000\tGOTO"), QStringLiteral("C_0000\tGOTO")},
                  {QStringLiteral("L_094E\tRETURN"), QStringLiteral("\tRETURN")}};
    for (const auto& place : places) {
      PutCaretOn(form_.Memo1(), place.listing.section(QLatin1Char('\t'), 0, 0));
      QTest::keyClick(form_.Memo1(), Qt::Key_U, Qt::ControlModifier);
      QVERIFY(form_.Settle());
      QVERIFY(form_->views()->SourceShown());
      QVERIFY2(CaretLine(Source()).startsWith(place.source), qPrintable(CaretLine(Source())));
      // And back from the source's line to the listing's.
      form_.Memo1()->moveCursor(QTextCursor::End);
      QTest::keyClick(Source(), Qt::Key_U, Qt::ControlModifier);
      QVERIFY(form_.Settle());
      QVERIFY2(CaretLine(form_.Memo1()).startsWith(place.listing), qPrintable(CaretLine(form_.Memo1())));
    }
  }

  void labelsOfNotesAndByteAddressesAreFollowed() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    // F12 on any part of a place a "called from" note names, its offset
    // too: the place, 4 bytes on from C_0046, not the routine the note is of.
    const QTextBlock note = Source()->document()->find(QStringLiteral("; C_006E: called from C_0046+4")).block();
    QVERIFY(note.isValid());
    const int place = static_cast<int>(note.text().indexOf(QStringLiteral("C_0046+4")));
    for (const int column : {place + 1, place + 7, place + 8}) {
      QTextCursor onCaller(note);
      onCaller.setPosition(note.position() + column);
      Source()->setTextCursor(onCaller);
      QTest::keyClick(Source(), Qt::Key_F12);
      QVERIFY2(CaretLine(Source()).startsWith(QStringLiteral("\tCALL\tC_006E,FAST")), qPrintable(CaretLine(Source())));
      QTest::keyClick(Source(), Qt::Key_Left, Qt::AltModifier);
      QCOMPARE(Source()->textCursor().block(), note);
    }

    // Ctrl+G: a label, a byte address, one inside a two-word instruction, one inside a row of data.
    struct Case {
      QString typed;
      QString line;
    };
    for (const Case& c : {Case{QStringLiteral("c_006e"), QStringLiteral("C_006E\tRETURN")},
                          Case{QStringLiteral("C_0046+4"), QStringLiteral("\tCALL\tC_006E,FAST")},
                          Case{QStringLiteral("2C"), QStringLiteral("\tMOVFF\tH'0D8',WREG")},
                          Case{QStringLiteral("2A"), QStringLiteral("\tLFSR\tFSR1,H'234'")},
                          Case{QStringLiteral("58"), QStringLiteral("\tDB\tH'03'")}}) {
      QStringList offered;
      ModalDriver driver;
      driver.Then<QInputDialog>([&](QInputDialog* dialog) {
        offered = qobject_cast<QStringListModel*>(dialog->findChild<QLineEdit*>()->completer()->model())->stringList();
        dialog->setTextValue(c.typed);
        QVERIFY(dialog->labelText().contains(QStringLiteral("byte address")));
        dialog->accept();
      });
      // The window takes the keys again once the dialog before is gone.
      form_->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(form_.get()));
      QVERIFY(driver.Run([&] { QTest::keyClick(Source(), Qt::Key_G, Qt::ControlModifier); }));
      QVERIFY2(CaretLine(Source()).startsWith(c.line),
               qPrintable(c.typed + QStringLiteral(": ") + CaretLine(Source())));
      // The field completes the source's labels, and the places its notes name.
      QVERIFY(offered.contains(QStringLiteral("C_006E")));
      QVERIFY(offered.contains(QStringLiteral("C_0046+4")));
    }
    QVERIFY(form_->views()->source()->navigator()->Labels().contains(QStringLiteral("C_0034")));
    QVERIFY(!form_->views()->source()->navigator()->GoTo(QStringLiteral("1000")));
    QCOMPARE(form_->views()->source()->navigator()->notice()->text(), QStringLiteral("1000h is not in this source"));
    QVERIFY(!form_->views()->source()->navigator()->GoTo(QStringLiteral("C_0046+x")));
    QCOMPARE(form_->views()->source()->navigator()->notice()->text(),
             QStringLiteral("C_0046+x is neither a label nor a byte address"));

    // Find searches the view shown.
    form_->findBar()->Open();
    form_->findBar()->text()->setText(QStringLiteral("BNN"));
    QVERIFY(form_->findBar()->Find({}));
    QVERIFY(CaretLine(Source()).startsWith(QStringLiteral("C_0066\tBNN")));
  }

  void coloursTellThePartsOfALine() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    const QTextBlock line = form_->views()->source()->navigator()->LineOf(QStringLiteral("C_0020"));
    QVERIFY(line.text().startsWith(QStringLiteral("C_0020\tMOVLW\tH'2A'\t\t; d'42'")));
    const auto colourAt = [&](int column) {
      for (const QTextLayout::FormatRange& range : line.layout()->formats()) {
        if (range.start <= column && column < range.start + range.length) return range.format.foreground().color();
      }
      return QColor();
    };
    using Kind = SourceColours::Kind;
    QCOMPARE(colourAt(0), SourceColours::ColourOf(Kind::Label));
    QCOMPARE(colourAt(7), SourceColours::ColourOf(Kind::Mnemonic));
    QCOMPARE(colourAt(13), SourceColours::ColourOf(Kind::Number));
    QCOMPARE(colourAt(static_cast<int>(line.text().indexOf(QLatin1Char(';')))), SourceColours::ColourOf(Kind::Comment));
    const QTextBlock org = Source()->document()->find(QStringLiteral("\tORG\t")).block();
    QCOMPARE(org.layout()->formats().value(0).format.foreground().color(), SourceColours::ColourOf(Kind::Directive));
    // The listing keeps its one colour.
    QVERIFY(form_.Memo1()->document()->firstBlock().layout()->formats().isEmpty());
  }

  // Tokens as gpasm reads them: a string's digits and a part's name are no numbers.
  void coloursFollowTheAssemblersSyntax() {
    using Kind = SourceColours::Kind;
    QPlainTextEdit edit;
    QTextDocument& document = *edit.document();
    new SourceColours(&document);
    edit.setPlainText(QStringLiteral("T_0100\tDB\t\"v1.2 (c) 2024\", H'00'\t; 7 bytes\n\tLIST\tP=18F46K42"));
    const auto kindsOf = [&](int line) {
      QString kinds;
      const QTextBlock block = document.findBlockByNumber(line);
      for (int column = 0; column < block.length() - 1; ++column) {
        QChar kind = QLatin1Char('.');
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
          if (range.start <= column && column < range.start + range.length) {
            for (const Kind each :
                 {Kind::Label, Kind::Mnemonic, Kind::Directive, Kind::Number, Kind::String, Kind::Comment}) {
              if (range.format.foreground().color() == SourceColours::ColourOf(each)) {
                kind = QLatin1Char("LMDNSC"[static_cast<int>(each)]);
              }
            }
          }
        }
        kinds += kind;
      }
      return kinds;
    };
    QCOMPARE(kindsOf(0), QStringLiteral("LLLLLL.DD.SSSSSSSSSSSSSSS..NNNNN.CCCCCCCCC"));
    QCOMPARE(kindsOf(1), QStringLiteral(".DDDD..........."));
  }

  // Long lines stay whole, the view scrolling sideways; the listing wraps as it always has.
  void theSourceDoesNotWrap() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    QCOMPARE(Source()->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(Source()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(form_.Memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    Source()->resize(300, Source()->height());
    QApplication::processEvents();
    QVERIFY(Source()->horizontalScrollBar()->maximum() > 0);
  }

  void saveAsWritesTheSourceAsItStands() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    Source()->moveCursor(QTextCursor::End);
    QTest::keyClick(Source(), Qt::Key_Return);
    QTest::keyClicks(Source(), QStringLiteral("; my note"));
    const QString name = QString::fromStdString((directory_->path() / "mine").string());
    ModalDriver driver;
    driver.Then<QFileDialog>(ChooseFile(name));
    QVERIFY(driver.Run([&] { form_.Action("SaveAs")->trigger(); }));
    const std::string saved = ReadBytes(name.toStdString() + ".asm");
    QCOMPARE(QByteArray::fromStdString(saved), ListingFileBytes(Source()->toPlainText()));
    QVERIFY(saved.ends_with("\tEND\r\n; my note\r\n"));
    QVERIFY(!form_->views()->source()->Edited());
  }

  // A new part makes the source again; the user's edits are asked for first.
  void aNewPartAsksBeforeTheEditsGo() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    Source()->moveCursor(QTextCursor::End);
    QTest::keyClick(Source(), Qt::Key_Return);
    QTest::keyClicks(Source(), QStringLiteral("; my note"));
    QVERIFY(ChoosePart(QStringLiteral("18F452"), QMessageBox::No));
    QVERIFY(Source()->toPlainText().endsWith(QStringLiteral("; my note")));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("\tLIST\tP=18F4550\n")));
    QVERIFY(ChoosePart(QStringLiteral("18F452"), QMessageBox::Yes));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("\tLIST\tP=18F452\n")));
    QVERIFY(!Source()->toPlainText().contains(QStringLiteral("; my note")));
    // Without edits, no question.
    QVERIFY(ChoosePart(QStringLiteral("18F4520")));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("\tLIST\tP=18F4520\n")));
  }

  // Reload lists and analyses again, keeping the view shown and its place.
  // View, Packs Folder... reads the device packs of a folder: View, Part...
  // offers their parts, and the source names a part gputils lacks from its pack.
  void aPacksFolderNamesAPartGputilsLacks() {
    const ScratchDirectory packs;
    packs.Write("Microchip/PIC18F-X_DFP/1.0.0/edc/PIC18F16Q99.PIC",
                ReadBytes(std::string(P18DIS_TEST_PACKS) + "/PIC18F16Q99.PIC"));
    using p18dis::testing::HexRecord;
    QVERIFY(form_.List(QString::fromStdString(
        directory_->Write("fw-pic18f16q99.hex", HexRecord(0, 0, {0xD8, 0xA4, 0x12, 0x00}) + HexRecord(0, 1, {})))));
    ModalDriver driver;
    driver.Then<QFileDialog>(ChooseFile(QString::fromStdString(packs.path().string())));
    QVERIFY(driver.Run([&] { form_.Action("ViewPacks1")->trigger(); }));
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    QVERIFY2(Source()->toPlainText().contains(QStringLiteral("\tBTFSS\tSTATUS,Z,A\n")),
             qPrintable(Source()->toPlainText()));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("device pack PIC18F-X_DFP 1.0.0")));
    ModalDriver offered;
    int found = -1;
    offered.Then<PartDialog>([&](PartDialog* dialog) {
      found = dialog->partBox()->findText(QStringLiteral("18F16Q99"));
      dialog->reject();
    });
    QVERIFY(offered.Run([&] { form_.Action("ViewPart1")->trigger(); }));
    QVERIFY(found >= 0);
  }

  void reloadKeepsTheSourceViewAndItsPlace() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    PutCaretOn(Source(), QStringLiteral("C_006A"), 3);
    form_.Action("Reload1")->trigger();
    QVERIFY(form_.Settle());
    QVERIFY(form_->views()->SourceShown());
    QVERIFY(CaretLine(Source()).startsWith(QStringLiteral("C_006A\tGOTO")));
    QCOMPARE(Source()->textCursor().positionInBlock(), 3);
  }

  // A label alone on its line, as a labelled call to a named runtime routine
  // stands, is a label to follow, to go to and to complete.
  void aLabelAloneOnItsLineIsALabel() {
    QPlainTextEdit view;
    DocumentText text(view.document());
    view.setPlainText(QStringLiteral("C_0010\n\tCALL\tC_0020\t; __init\n\tBRA\tC_0010\nC_0020\tRETURN"));
    LabelNavigator labels(&view, &text, {{QStringLiteral("C_")}, {}, QStringLiteral("source"), {}, {}, {}});
    QCOMPARE(labels.LineOf(QStringLiteral("C_0010")).blockNumber(), 0);
    QCOMPARE(labels.OwnLabel(QStringLiteral("C_0010")), QStringLiteral("C_0010"));
    QVERIFY(labels.Labels().contains(QStringLiteral("C_0010")));
    QTextCursor onBranch(view.document()->findBlockByNumber(2));
    QVERIFY(labels.FollowLabelAt(onBranch));
    QCOMPARE(view.textCursor().blockNumber(), 0);
    // On its own line, F12 follows no label but the line's.
    QCOMPARE(labels.TargetLabelAt(QTextCursor(view.document()->findBlockByNumber(0))), QString());
  }

  // Escape while the source is made stops it: part of a source is no
  // source, so the view goes back to the listing, and Ctrl+U makes it anew.
  void escapeStopsTheMakingOfTheSource() {
    std::string image;
    for (std::uint32_t address = 0; address < 0x20000; address += 16) {
      std::vector<std::uint8_t> bytes;
      for (std::uint32_t i = 0; i < 16; i += 2) bytes.insert(bytes.end(), {0x2A, 0x0E});  // MOVLW 2Ah
      if (address % 0x10000 == 0)
        image += p18dis::testing::HexRecord(0, 0x04, {0x00, static_cast<std::uint8_t>(address >> 16)});
      image += p18dis::testing::HexRecord(static_cast<std::uint16_t>(address), 0x00, bytes);
    }
    image += p18dis::testing::HexRecord(0, 0x01, {});
    QVERIFY(form_.List(QString::fromStdString(directory_->Write("pic18f4550-long.hex", image))));
    const QString caption = form_->windowTitle();
    int stopped = 0;
    connect(form_->views()->source()->pump(), &FormPump::firstLinesComing, this, [&] {
      if (stopped++ == 0) QTest::keyClick(Source(), Qt::Key_Escape);
    });
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    QCOMPARE(stopped, 1);
    QVERIFY(!form_->views()->SourceShown());
    QVERIFY(form_->views()->source()->madeFrom().isEmpty());
    QVERIFY(Source()->toPlainText().isEmpty());
    QCOMPARE(form_->windowTitle(), caption);
    QVERIFY(form_.Action("SaveAs")->isEnabled());

    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    QVERIFY(form_->views()->SourceShown());
    QVERIFY(Source()->toPlainText().endsWith(QStringLiteral("\tEND")));
    QVERIFY(!form_->views()->source()->Edited());
  }

  // Edits kept when another file is listed: the caption and a notice over
  // the view say whose source it is, until the listing shows again.
  void editsKeptForAnotherFileAreSaidToBeItsSource() {
    form_.Action("ViewSource1")->trigger();
    QVERIFY(form_.Settle());
    QTest::keyClicks(Source(), QStringLiteral("; mine"));
    const QString other = QString::fromStdString(directory_->Write("other.hex", ":020000002A0EC6\n"));
    ModalDriver driver;
    driver.Then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    QVERIFY(driver.Run([&] { form_->ListFile(other); }));
    QVERIFY(Source()->toPlainText().contains(QStringLiteral("; mine")));
    QCOMPARE(form_->windowTitle(),
             QStringLiteral(
                 "other.hex - the source of pic18f4550-demo.hex, with your edits - Microchip 18FXX2 disassembler"));
    QLabel* notice = form_->views()->keptNotice();
    QVERIFY(notice->isVisible());
    QVERIFY2(
        notice->text().startsWith(QStringLiteral("This is the source of pic18f4550-demo.hex, kept with your edits")),
        qPrintable(notice->text()));
    form_.Action("ViewListing1")->trigger();
    QVERIFY(form_.Settle());
    QVERIFY(!notice->isVisible());
    QCOMPARE(form_->windowTitle(), QStringLiteral("other.hex - Microchip 18FXX2 disassembler"));
  }
};

QTEST_MAIN(SourceViewTest)
#include "source_view_test.moc"
