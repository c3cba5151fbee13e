#include "app/access_letters.h"

#include <QAction>
#include <QTest>

class AccessLettersTest : public QObject {
  Q_OBJECT

 private slots:
  void eachItemGetsADistinctLetter_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("file menu") << QStringList{"Open", "Save As", "-", "Exit"}
                               << QStringList{"&Open", "&Save As", "-", "&Exit"};
    QTest::newRow("word starts first") << QStringList{"Save", "Save As", "Select"}
                                       << QStringList{"&Save", "Save &As", "S&elect"};
    QTest::newRow("then any letter") << QStringList{"Edit", "Exit", "Ex"} << QStringList{"&Edit", "E&xit", "Ex"};
    QTest::newRow("existing marks replaced") << QStringList{"&Help", "H&ome"} << QStringList{"&Help", "H&ome"};
  }
  void eachItemGetsADistinctLetter() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, marked);
    QList<QAction*> items;
    QObject owner;
    for (const QString& caption : captions) {
      auto* item = new QAction(caption, &owner);
      item->setSeparator(caption == QLatin1String("-"));
      items += item;
    }
    AssignAccessLetters(items);
    QStringList result;
    for (const QAction* item : items) result += item->isSeparator() ? QStringLiteral("-") : item->text();
    QCOMPARE(result, marked);
  }
};

QTEST_MAIN(AccessLettersTest)
#include "access_letters_test.moc"
