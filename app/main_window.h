// The main window: the menu commands that open a HEX file, save the view,
// export the file's source, list it again, reopen a recent file, switch
// between the listing and the source view (views/), show the keys and the
// About box and exit; and the bars around the views. Every command comes
// in through the window's one gate (command_gate), by the rule written
// beside it where the command is made.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

#include "app/command_gate.h"
#include "app/file_watch.h"
#include "app/form_pump.h"
#include "app/recent_files.h"
#include "decoder/decoder_state.h"

namespace p18dis {
struct OutputForm;
}

class FileDialog;
class FindBar;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class NotesCommands;
class ReloadBar;
class RoutinesDock;
class ScreenFit;
class Views;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `state` is the program's one decoder state, handed to every listing.
  explicit TForm1(p18dis::DecoderState& state, QWidget* parent = nullptr);
  ~TForm1() override;

  // Lists `fileName` as File, Open does, once what is being made has been
  // stopped: clears the view and shows the listing as it is read, the
  // window answering all the while; a failure shows in the error box after
  // the lines listed before it. A file that cannot be opened, or is no
  // regular file, is refused before the view is touched. Escape ends a long
  // listing early, and the caption says so.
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
  void KeysClick();
  void About1Click();
  // View, Source: the source of the listed file in the view, the caret on
  // the line of the address it stood at; again, back to the listing.
  void ViewSourceClick();
  void ViewListingClick();
  // View, Part...: the part the source is written for.
  void ViewPartClick();
  // View, Packs Folder...: the folder of device packs that name the parts gputils lacks.
  void ViewPacksClick();

  FindBar* findBar() const { return findBar_; }
  CommandGate* gate() const { return gate_; }
  ReloadBar* reloadBar() const { return reloadBar_; }
  Views* views() const { return views_; }
  // The file listed last, or empty before any.
  const QString& currentFile() const { return currentFile_; }
  // Whether a listing is under way.
  bool listing() const;
  // Nothing is being made, and no command waits.
  bool Idle() const { return gate_->Idle(); }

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
  // Adds the command `name` to `menu`, run through the gate by `rule`.
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, WhileMaking rule,
                      const std::function<void()>& handler, const QKeySequence& keys = {});
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, WhileMaking rule,
                      void (TForm1::*handler)(), const QKeySequence& keys = {});
  void CreateNotesMenu();
  // Goes to `address` in the source, shown first where the listing is.
  void GoToInTheSource(p18dis::ByteAddress address);
  void ConnectTheHelpers();
  void ShowRecentFiles();
  void OpenRecent(const QString& fileName);
  // Makes `fileName` the file the window shows, or no file when it is empty.
  void SetCurrentFile(const QString& fileName);
  // The caption: the file listed, what is being made and what waits for it,
  // and whose source the source view shows where it is another's.
  void ShowCaption();
  // Enables and greys every command by what the window holds, in this one place.
  void EnableCommands();
  // Starts listing `fileName`, as ListFile does once nothing else is made;
  // `then` runs once the listing, and the source shown made anew, are whole.
  void StartListing(const QString& fileName, std::function<void()> then = {});
  // What the window shows once a listing has ended, whole or not.
  void Listed(const FormPump::Outcome& outcome);
  // Refuses to write over the HEX file being listed, with the box that says why.
  void RefuseTheListedFile(const QString& target) const;
  void SetViewFont(int pixels);

  // The widgets and actions, by the names the window has always had.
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
  QMenu* View1;
  QAction* ViewSource1;
  QAction* ViewListing1;
  QAction* ViewPart1;
  QAction* ViewPacks1;
  QMenu* Notes1;
  QAction* RenameLabel1;
  QAction* Comment1;
  QAction* MarkCode1;
  QAction* MarkData1;
  QAction* Unmark1;
  QAction* UndoNote1;
  QAction* RedoNote1;
  QAction* CrossReferences1;
  QAction* ViewRoutines1;  // shows or hides the routines beside the view
  QMenu* Help1;
  QAction* Keys1;
  QAction* About1;

  CommandGate* gate_;
  Views* views_;
  RoutinesDock* routines_;
  NotesCommands* notesCommands_;
  FindBar* findBar_;
  ReloadBar* reloadBar_;
  FormPump* pump_;
  p18dis::DecoderState* state_;
  FileWatch* watch_;
  std::unique_ptr<ScreenFit> fit_;
  QList<QAction*> exports_;  // an entry for each form that the window exports
  RecentFiles recent_;
  QString currentFile_;
  QString listed_;                      // the file of the listing under way, or of the last
  std::function<void()> afterListing_;  // of the listing under way
  QString making_;                      // what the caption says is being made, or empty
  std::optional<int> stoppedAt_;        // how far the listing came, where Escape ended it
  std::optional<FileWatch::Change> changedWhileListing_;
  int fontPixels_;
};
