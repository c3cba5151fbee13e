/*
 * Checks the bytes a listing is saved as and what is left on disk afterwards. ListingFileBytes
 * turns the text of a view into file bytes, and a table of texts pins down its line endings and
 * encoding. SaveListing writes a file and reports trouble by throwing CommandFailure, so the
 * failure tests catch it and compare the message. Each test that writes uses a scratch folder of
 * its own.
 */
#include "app/save_listing.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/error_display.h"
#include "support/test_support.h"

class SaveListingTest : public QObject {
  Q_OBJECT

 private slots:
  void everyLineEndsInCarriageReturnLineFeed_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("one line") << "L_0000\tNOP" << QByteArray("L_0000\tNOP\r\n");
    QTest::newRow("two lines") << "a\nb" << QByteArray("a\r\nb\r\n");
    // A final line break closes a line and does not open an empty one, so this text and "a\nb"
    // give the same bytes. By the same rule a lone break is one blank line, while an empty text
    // gives no bytes at all.
    QTest::newRow("final line break closes the last line") << "a\nb\n" << QByteArray("a\r\nb\r\n");
    QTest::newRow("blank lines kept") << "a\n\n\nb" << QByteArray("a\r\n\r\n\r\nb\r\n");
    QTest::newRow("only a line break") << "\n" << QByteArray("\r\n");
    // The expected bytes are split into several literals because a hex escape takes in every hex
    // digit after it: the b and e of "ber", and the C, would otherwise join the escape before
    // them.
    QTest::newRow("typed text kept as UTF-8") << QStringLiteral("; \u00FCber 5\u00B0C \u2192 ok")
                                              << QByteArray(
                                                     "; \xC3\xBC"
                                                     "ber 5\xC2\xB0"
                                                     "C \xE2\x86\x92 ok\r\n");
  }
  void everyLineEndsInCarriageReturnLineFeed() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(ListingFileBytes(text), bytes);
  }

  void replacesAnExistingFile() {
    p18dis::testing::ScratchDirectory directory;
    // The old file is far longer than the new text, so any remainder of it would show in the
    // comparison.
    const QString file = QString::fromStdString(directory.Write("x.asm", std::string(10000, 'o')));
    SaveListing(file, QStringLiteral("new"));
    QCOMPARE(QByteArray::fromStdString(p18dis::testing::ReadBytes(file.toStdString())), QByteArray("new\r\n"));
    // Hidden files are listed too, so that a temporary file left behind would be found.
    QCOMPARE(QDir(QString::fromStdString(directory.path().string())).entryList(QDir::Files | QDir::Hidden),
             QStringList{"x.asm"});
  }

  // A disk that fills up while the listing is written: here a limit on file
  // size, which the system enforces the same way, short of the listing's size.
  void failedWriteLeavesTheExistingFileAsItWas() {
    p18dis::testing::ScratchDirectory directory;
    const QString file = QString::fromStdString(directory.Write("x.asm", "the listing saved before"));
    const QString listing = QString(200'000, QLatin1Char('x'));
    QString message;
    {
      // The limit holds for this block only, so the checks below run without it. The listing comes
      // to 200,002 bytes with its line ending, four times what is allowed.
      p18dis::testing::FileSizeLimit limit(50'000);
      try {
        SaveListing(file, listing);
      } catch (const CommandFailure& failure) {
        message = failure.message();
      }
    }
    // If nothing were thrown, the message would still be empty and this comparison would fail.
    QCOMPARE(message, QStringLiteral("Cannot write file \"%1\". File too large").arg(file));
    QCOMPARE(QByteArray::fromStdString(p18dis::testing::ReadBytes(file.toStdString())),
             QByteArray("the listing saved before"));
    QCOMPARE(QDir(QString::fromStdString(directory.path().string())).entryList(QDir::Files | QDir::Hidden),
             QStringList{"x.asm"});
  }

  void reportsAFileThatCannotBeCreated() {
    p18dis::testing::ScratchDirectory directory;
    const QString folder = QString::fromStdString(directory.path().string());
    QString message;
    try {
      // The path of an existing folder cannot be opened as a file, so the save fails before any
      // byte is written, and the message says create where the full disk says write.
      SaveListing(folder, QStringLiteral("x"));
    } catch (const CommandFailure& failure) {
      message = failure.message();
    }
    QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". Filename refers to a directory").arg(folder));
  }
};

QTEST_MAIN(SaveListingTest)
#include "save_listing_test.moc"
