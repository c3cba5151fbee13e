// The window's two views of the listed file, one shown at a time: the
// listing, line for line as specified, and the file's source for a part.
// Each line of both is known by the byte address its words lie at, so
// that switching keeps the place; and the part the source is for is
// chosen here, in the one order every part is chosen in.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <optional>

#include "app/views/address_map.h"
#include "packs/pack_library.h"

class CommandGate;
class DocumentText;
class LabelNavigator;
class NotesBook;
class QFont;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QWidget;
class SourceView;

class Views : public QObject {
  Q_OBJECT

 public:
  // Makes both views in a stack inside `parent`, the listing shown; the
  // commands they start go through `gate`.
  Views(QWidget* parent, CommandGate* gate);

  QStackedWidget* stack() const { return stack_; }
  QPlainTextEdit* listing() const { return listing_; }
  DocumentText* listingText() const { return listingText_; }
  LabelNavigator* listingLabels() const { return listingLabels_; }
  SourceView* source() const { return source_; }

  // Whether the source is shown, not the listing.
  bool SourceShown() const;
  // The file whose source the source view shows, where it is shown and is
  // not the file listed: the user kept its edits when another was listed.
  std::optional<QString> KeptSourceOf() const;
  // The notice over the views that says so, shown while it is so.
  QLabel* keptNotice() const { return keptNotice_; }
  // The reader's notes of the listed file, which the source is made with.
  NotesBook* notes() const { return notes_; }
  // The notice over the source that says what is wrong with the notes, while something is.
  QLabel* notesNotice() const { return notesNotice_; }
  QPlainTextEdit* Shown() const;
  DocumentText* ShownText() const;
  LabelNavigator* ShownLabels() const;
  void SetFont(const QFont& font);

  // A listing of `file` starts: a part asked for another file is forgotten.
  void StartListing(const QString& file);
  // The listing has ended: `lines` tells the addresses of its lines.
  void Listed(AddressMap lines);

  // Shows the source of `file`, made for it first unless it is, at the
  // line of the address of the listing's caret; the listing stays when the
  // user keeps the edits of another's source, or the making is stopped.
  void ShowSource(const QString& file);
  // Shows the listing at the line of the address of the source's caret.
  void ShowListing();
  // View, Part...: asks which part the source of `file` is for; the source
  // made before is made again for it.
  void ChoosePart(const QString& file);
  // The device packs that name the parts gputils lacks: those in the folder
  // the settings keep (View, Packs Folder...) and those P18DIS_PACKS lists;
  // else those MPLAB X keeps. Read anew, with the source of `file` made
  // before made again; what is wrong with them is shown in a box over the
  // window. A source being made keeps the packs it was started with.
  void ReadPacks(const QString& file);
  p18dis::PackLibrary* packs() const { return packs_.get(); }
  // Starts making the source of `file` anew, for the part the one order of
  // choosing gives, the source shown keeping its place by address; asks
  // first when the source view holds edits. Then calls `then` with whether
  // it was made: false when the user keeps the edits, or the making is
  // stopped or fails. Runs while nothing else is made: the gate sees to it.
  void MakeSource(const QString& file, bool askFirst = true, std::function<void(bool made)> then = {});
  // Makes the source of `file` anew where it is wanted (shown, or asked for
  // and being made) or was made before, shown again where it is wanted; then `then`.
  void MakeWantedSource(const QString& file, std::function<void()> then = {});
  // Whether the source is what the user asked to see: shown, or being made to be shown.
  bool SourceWanted() const { return sourceWanted_; }
  // Whether the notes commands may be taken: the source view shows the
  // listed file's source, made or being made.
  bool NotesCanBeTaken() const;
  // Whether the user lets the source view's edits go, where it holds any.
  bool EditsMayGo();
  const QString& listedFile() const { return listedFile_; }

  // Where the caret stands in the view shown and how the view shows it, to
  // be found again in a text made anew.
  struct Place {
    std::optional<p18dis::ByteAddress> address;  // that the caret's line is the line of, if any
    QString label;                               // that the caret's line starts with, if any
    int line = 0;
    int column = 0;
    int linesAbove = 0;  // shown above the caret's line: the view scrolls a line at a time
  };
  Place CaretPlace() const;
  // Puts the caret back at `place`: on the line of the same address, else
  // the one with the same label, or as near as the new text allows.
  void Return(const Place& place);

 signals:
  // The source has been made anew, or its making stopped.
  void sourceMade();
  // `view`, whose text `text` keeps, is shown now.
  void shown(QPlainTextEdit* view, DocumentText* text);

 private:
  void Show(QPlainTextEdit* view);
  void ShowKeptNotice();
  // The byte address the line `line` of the view shown holds, and the line of the view shown that holds `address`.
  std::optional<p18dis::ByteAddress> AddressShownAt(int line) const;
  QTextBlock LineShownAt(p18dis::ByteAddress address) const;

  QWidget* window_;
  CommandGate* gate_;
  QStackedWidget* stack_;
  QPlainTextEdit* listing_;
  DocumentText* listingText_;
  LabelNavigator* listingLabels_;
  AddressMap listingLines_;
  SourceView* source_;
  QLabel* keptNotice_;
  NotesBook* notes_;
  QLabel* notesNotice_;
  QStringList notesProblems_;  // of the source made last
  void ShowNotesNotice();
  void OpenPacks();
  // Shows, in a box over the window, what is wrong with the packs that no box has shown yet.
  void ShowPackProblems();

  QString partAsked_;                // by View, Part... for the listed file, or empty
  bool stoppedForACommand_ = false;  // the source being made, by the gate
  bool sourceWanted_ = false;
  QString listedFile_;
  std::shared_ptr<p18dis::PackLibrary> packs_;
  std::size_t problemsShown_ = 0;
};
