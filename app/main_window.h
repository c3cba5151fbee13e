// The main window: the listing view and the menu commands that open a HEX
// file, save the listing, export the file's source, list it again, reopen
// a recent file, show the keys and the About box and exit.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <functional>

#include "app/recent_files.h"
#include "decoder/decoder_state.h"

namespace p18dis {
struct OutputForm;
}

class CountingSource;
class DocumentText;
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

  // Clears the view and shows the listing of `fileName` as it is read, the
  // window answering all the while; a failure is raised after the lines
  // listed before it are shown. Escape ends a long listing early, as the
  // end of the file would.
  void ListFile(QString fileName);
  // Lists `fileName` once the window is up, as File, Open does; a failure
  // shows in the error box over the window.
  void ListAtStart(const QString& fileName);

  void Open1Click();
  void SaveAsClick();
  // Exports the listed file, read from disk again, in `form`.
  void ExportClick(const p18dis::OutputForm& form);
  void ReloadClick();
  void Exit1Click();
  void KeysClick();
  void About1Click();

  QPlainTextEdit* Memo1;
  FileDialog* OpenDialog1;
  FileDialog* SaveDialog1;
  FileDialog* ExportDialog1;
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Open1;
  QAction* SaveAs;
  QAction* ExportSource1;  // the export of the source
  QAction* Reload1;
  QMenu* RecentFiles1;
  QAction* Save1;
  QAction* Exit1;
  QMenu* Help1;
  QAction* Keys1;
  QAction* About1;

  FindBar* findBar() const { return findBar_; }
  LabelNavigator* navigator() const { return navigator_; }
  ReloadBar* reloadBar() const { return reloadBar_; }
  // The file listed last, or empty before any.
  const QString& currentFile() const { return currentFile_; }
  // Whether a listing is under way.
  bool listing() const { return listing_; }

  // The view's font grows or shrinks by `steps` pixels; the size is kept
  // in the settings for the next run.
  void Zoom(int steps);
  void ZoomReset();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  void NoticeChangeOnDisk(bool fileItself);
  // Refuses to write over the HEX file being listed, with the box that says why.
  void RefuseTheListedFile(const QString& target) const;
  // Puts the window, with its frame, within the screen's free area.
  void FitTheScreen();
  void SetViewFont(int pixels);

  // Runs `command` now, or once the listing under way has been cancelled.
  void RunWhenIdle(std::function<void()> command);
  void BeginListing(const QString& fileName, CountingSource& counted);
  void EndListing();
  // Between buffers of a listing: paints, answers input and shows progress
  // now and then; raises a cancel when the user asked for one.
  void KeepResponsive();

  p18dis::DecoderState& state_;
  DocumentText* text_;
  FindBar* findBar_;
  LabelNavigator* navigator_;
  ReloadBar* reloadBar_;
  QFileSystemWatcher* watcher_;
  QList<QAction*> exports_;  // an entry for each form that the window exports
  RecentFiles recent_;
  QString currentFile_;
  QString watchedFile_;  // the current file's absolute path, and its folder, are watched
  bool sized_ = false;
  bool fitted_ = false;  // to the frame the window manager gave the window
  int fontPixels_;

  bool listing_ = false;
  bool cancelRequested_ = false;
  std::function<void()> deferred_;  // a command that waits for the listing to end
  QString listingName_;
  const CountingSource* counted_ = nullptr;
  qint64 listingSize_ = 0;
  QElapsedTimer listingClock_;
  QElapsedTimer sinceEvents_;
};
