// The source view: the listed file's assembler source for a part, as
// Export Source writes it, in a view of its own beside the listing, in
// colour, with its labels (C_ and T_, byte addresses) to follow and the
// line of every byte address of program memory to go to.
#pragma once

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <optional>

#include "app/views/address_map.h"
#include "packs/pack_library.h"
#include "parts/part.h"

class DocumentText;
class LabelNavigator;
class QPlainTextEdit;
class QWidget;

class SourceView : public QObject {
  Q_OBJECT

 public:
  explicit SourceView(QWidget* parent);

  QPlainTextEdit* view() const { return view_; }
  DocumentText* text() const { return text_; }
  LabelNavigator* navigator() const { return navigator_; }

  // Makes the source of `hexFile`, read from disk, for the part `asked`
  // (else the one its name names, else `chosenBefore`, else the default),
  // replacing the view's text; raises CommandFailure naming the file, the
  // view left as it was.
  void Make(const QString& hexFile, const std::optional<p18dis::Part>& asked,
            const std::optional<p18dis::Part>& chosenBefore, p18dis::PackLibrary* packs);
  // The file whose source the view shows, or empty.
  const QString& madeFrom() const { return madeFrom_; }
  // Whether the user has edited the source since it was made or saved.
  bool Edited() const;
  void SetSaved();

  // The line of the item of program memory that holds `address`, or an invalid block.
  QTextBlock LineOfAddress(p18dis::ByteAddress address) const;
  // The byte address of the item on `line`, or of the last one before it.
  std::optional<p18dis::ByteAddress> AddressOfLine(int line) const;

 private:
  QPlainTextEdit* view_;
  DocumentText* text_;
  LabelNavigator* navigator_;
  AddressMap lines_;
  QString madeFrom_;
};
