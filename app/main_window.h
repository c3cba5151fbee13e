// The main window: the listing view and the menu commands that open a HEX
// file, save the listing, export the file's source, list it again, reopen
// a recent file, show the About box and exit.
#pragma once

#include <QMainWindow>

#include "app/recent_files.h"
#include "decoder/decoder_state.h"

namespace p18dis {
struct OutputForm;
}

class FileDialog;
class FindBar;
class LabelNavigator;
class QAction;
class QFileSystemWatcher;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class ReloadBar;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `state` is the program's one decoder state, handed to every listing.
  explicit TForm1(p18dis::DecoderState& state, QWidget* parent = nullptr);

  // Clears the view and shows the listing of `fileName`; a failure is
  // raised after the lines listed before it are shown.
  void ListFile(const QString& fileName);
  // Lists `fileName` once the window is up, as File, Open does; a failure
  // shows in the error box over the window.
  void ListAtStart(const QString& fileName);

  void Open1Click();
  void SaveAsClick();
  // Exports the listed file, read from disk again, in `form`.
  void ExportClick(const p18dis::OutputForm& form);
  void ReloadClick();
  void Exit1Click();
  void About1Click();

  QPlainTextEdit* Memo1;
  FileDialog* OpenDialog1;
  FileDialog* SaveDialog1;
  FileDialog* ExportDialog1;
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Open1;
  QAction* SaveAs;
  QAction* ExportSource1;  // the first of the exports, the source
  QAction* Reload1;
  QMenu* RecentFiles1;
  QAction* Save1;
  QAction* Exit1;
  QMenu* Help1;
  QAction* About1;

  FindBar* findBar() const { return findBar_; }
  LabelNavigator* navigator() const { return navigator_; }
  ReloadBar* reloadBar() const { return reloadBar_; }
  // The file listed last, or empty before any.
  const QString& currentFile() const { return currentFile_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateView();
  void CreateMenus();
  void CreateShortcuts();
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)(),
                      const QKeySequence& keys = {});
  void ShowRecentFiles();
  void OpenRecent(const QString& fileName);
  // Makes `fileName` the file the window shows, or no file when it is empty.
  void SetCurrentFile(const QString& fileName);

  p18dis::DecoderState& state_;
  FindBar* findBar_;
  LabelNavigator* navigator_;
  ReloadBar* reloadBar_;
  QFileSystemWatcher* watcher_;
  QList<QAction*> exports_;  // an entry for each form that the window exports
  RecentFiles recent_;
  QString currentFile_;
  bool sized_ = false;
};
