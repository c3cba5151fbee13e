#include "app/error_display.h"

#include <QAction>
#include <QTest>

#include "base/input_error.h"
#include "window/modal_driver.h"

using p18dis::testing::ModalDriver;
using p18dis::testing::RecordAndConfirm;
using p18dis::testing::SeenBox;
using namespace std::string_literals;

class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void titleIsTheProgramNameCapitalised_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("windows") << "C:/TOOLS/MYTOOL.EXE"
                             << "Mytool";
    QTest::newRow("linux") << "/usr/bin/p18dis"
                           << "p18dis";
    QTest::newRow("mixed") << "/opt/P18Dis"
                           << "P18dis";
    QTest::newRow("dotted") << "/x/Tool.v2.exe"
                            << "Tool.v2";
  }
  void titleIsTheProgramNameCapitalised() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
  }

  void fullStopFollowsCharactersAboveIt_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("digit") << "I/O error 21"
                           << "I/O error 21.";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("parenthesis") << "(x)"
                                 << "(x)";
    QTest::newRow("blank") << "x "
                           << "x ";
    QTest::newRow("hyphen") << "x-"
                            << "x-";
    QTest::newRow("quote") << "'$'"
                           << "'$'";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fullStopFollowsCharactersAboveIt() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
  }

  void escapingFailuresAreShownAndStopThere_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("listing message, 8-bit with a NUL")
        << 0 << QStringLiteral("'$\u00E9") + QChar(0) + QStringLiteral("' is not a valid integer value.");
    QTest::newRow("user-interface text") << 1 << QStringLiteral("Cannot create file \"/tmp/\u00FCber\u2013x\". Nope.");
    QTest::newRow("other exception") << 2 << QStringLiteral("std::bad_alloc.");
    QTest::newRow("not an exception") << 3 << QStringLiteral("Unknown failure.");
  }
  void escapingFailuresAreShownAndStopThere() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    QWidget parent;
    QAction action;
    bool after = false;
    ConnectCommand(&action, &parent, [&] {
      if (kind == 0) throw p18dis::InputError("'$\xE9\0' is not a valid integer value"s);
      if (kind == 1) throw CommandFailure(QStringLiteral("Cannot create file \"/tmp/\u00FCber\u2013x\". Nope"));
      if (kind == 2) throw std::bad_alloc();
      throw 42;
    });
    QObject::connect(&action, &QAction::triggered, [&] { after = true; });
    SeenBox box;
    ModalDriver driver;
    driver.Then<QMessageBox>(RecordAndConfirm(box));
    QVERIFY(driver.Run([&] { action.trigger(); }));
    QCOMPARE(box.text, text);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, ApplicationTitle(QCoreApplication::applicationFilePath()));
    QVERIFY(after);  // the event loop went on to the next handler
  }
};

QTEST_MAIN(ErrorDisplayTest)
#include "error_display_test.moc"
