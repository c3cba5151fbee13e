// The main window: the listing view and the menu commands that open a HEX
// file, save the listing, show the About box and exit.
#pragma once

#include <QMainWindow>

#include "decoder/decoder_state.h"

class FileDialog;
class FindBar;
class LabelNavigator;
class QAction;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  // `state` is the program's one decoder state, handed to every listing.
  explicit TForm1(p18dis::DecoderState& state, QWidget* parent = nullptr);

  // Clears the view and shows the listing of `fileName`; a failure is
  // raised after the lines listed before it are shown.
  void ListFile(const QString& fileName);

  void Open1Click();
  void SaveAsClick();
  void Exit1Click();
  void About1Click();

  QPlainTextEdit* Memo1;
  FileDialog* OpenDialog1;
  FileDialog* SaveDialog1;
  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Open1;
  QAction* SaveAs;
  QAction* Save1;
  QAction* Exit1;
  QMenu* Help1;
  QAction* About1;

  FindBar* findBar() const { return findBar_; }
  LabelNavigator* navigator() const { return navigator_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateView();
  void CreateMenus();
  void CreateShortcuts();
  QAction* AddCommand(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)());

  p18dis::DecoderState& state_;
  FindBar* findBar_;
  LabelNavigator* navigator_;
  bool sized_ = false;
};
