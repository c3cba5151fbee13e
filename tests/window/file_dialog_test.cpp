#include "app/file_dialog.h"

#include <QComboBox>
#include <QListView>
#include <QTest>

#include "support/test_support.h"
#include "window/modal_driver.h"

using p18dis::testing::ModalDriver;

namespace {

const QString kOpenFilter = QStringLiteral("HEX files (*.hex)|*.HEX|Text files (*.txt)|*.TXT|All files (*.*)|*.*");

QStringList NamesIn(const QListView* view) {
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    names += view->model()->index(row, 0, root).data().toString();
  }
  names.sort();
  return names;
}

// The file names the dialog lists for the filter at `index`, once the
// model, which filters and sorts in the background, has settled.
QStringList FilesShown(QFileDialog* dialog, int index) {
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  types->setCurrentIndex(index);
  emit types->activated(index);
  const auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  QStringList names;
  int unchanged = 0;
  for (int round = 0; round < 200 && unchanged < 10; ++round) {
    QTest::qWait(10);
    const QStringList now = NamesIn(view);
    unchanged = now == names && !now.isEmpty() ? unchanged + 1 : 0;
    names = now;
  }
  return names;
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void filtersShowTheirDescriptionsAndIgnoreCase() {
    QCOMPARE(NameFilters(kOpenFilter), (QStringList{"HEX files (*.hex) (*.[hH][eE][xX])",
                                                    "Text files (*.txt) (*.[tT][xX][tT])", "All files (*.*) (*)"}));
    QCOMPARE(NameFilters(QStringLiteral("Both|*.A;*.b")), QStringList{"Both (*.[aA] *.[bB])"});
  }

  void dialogListsFilesRegardlessOfCase() {
    p18dis::testing::ScratchDirectory directory;
    for (const char* name : {"FIRMWARE.HEX", "blink.hex", "Mixed.Hex", "notes.txt", "README"})
      directory.Write(name, "");
    QWidget parent;
    FileDialog dialog(&parent, QFileDialog::AcceptOpen, QStringLiteral("testFolder"));
    dialog.setDirectory(QString::fromStdString(directory.path().string()));

    QStringList shown, hex, text, all;
    ModalDriver driver;
    driver.Then<QFileDialog>([&](QFileDialog* open) {
      auto* types = open->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      for (int i = 0; i < types->count(); ++i) shown += types->itemText(i);
      hex = FilesShown(open, 0);
      text = FilesShown(open, 1);
      all = FilesShown(open, 2);
      p18dis::testing::Cancel(open);
    });
    QVERIFY(driver.Run([&] { QVERIFY(!dialog.Choose(kOpenFilter)); }));
    QCOMPARE(shown, (QStringList{"HEX files (*.hex)", "Text files (*.txt)", "All files (*.*)"}));
    QCOMPARE(hex, (QStringList{"FIRMWARE.HEX", "Mixed.Hex", "blink.hex"}));
    QCOMPARE(text, QStringList{"notes.txt"});
    QCOMPARE(all, (QStringList{"FIRMWARE.HEX", "Mixed.Hex", "README", "blink.hex", "notes.txt"}));
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
