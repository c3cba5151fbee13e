// Writes a form of a HEX file into a view, the listing or the source: a
// worker thread writes it a buffer at a time and the view takes each
// buffer as the window's event loop comes round, so that the first lines
// show at once and the window, its menus and its dialogs answer all the
// while; says how far it has come, and ends early when asked. Start
// returns at once; `finished` says how it ended. The worker owns all it
// reads (the file, the request, shares of the packs and the notes), so
// nothing it reads can be replaced under it.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstddef>
#include <memory>
#include <optional>

#include "app/views/address_map.h"
#include "base/input_error.h"
#include "forms/output_forms.h"

class DocumentText;
class QPlainTextEdit;

namespace p18dis {
class FileByteSource;
}  // namespace p18dis

class FormPump : public QObject {
  Q_OBJECT

 public:
  // Writes into `view` of `window`, whose text `text` keeps. The view
  // takes at most `buffersPerTurn` buffers each time the event loop comes round.
  FormPump(QWidget* window, QPlainTextEdit* view, DocumentText* text, std::size_t buffersPerTurn = SIZE_MAX);
  // Stops a form under way, waiting for its worker.
  ~FormPump() override;

  // What the worker writes and all it reads, its own while it runs.
  struct Job {
    const p18dis::OutputForm* form = nullptr;
    QString fileName;
    std::unique_ptr<p18dis::FileByteSource> file;  // opened already
    // Its pointers are set from the shares below as the worker starts.
    p18dis::FormRequest request;
    std::shared_ptr<p18dis::PackLibrary> packs;
    std::shared_ptr<const p18dis::NotesRead> notes;
    // The decoder state of a listing: the program's one, which no other
    // worker and nothing of the window touches while it runs.
    p18dis::DecoderState* state = nullptr;
  };

  struct Outcome {
    std::size_t records = 0;                    // the data records written
    bool cancelled = false;                     // ended early, with the lines so far
    int percent = 100;                          // how far into the file the lines shown reach
    std::optional<p18dis::InputError> failure;  // what ended it, if a failure did
    AddressMap lines;                           // where the words of each line lie in memory
    p18dis::ModelMade made;                     // the model a source was written from
    QStringList warnings;                       // what the form told of its input as it went
  };

  bool Running() const { return running_; }
  // Starts writing `job` into the view, after the text it holds; returns
  // at once. The view takes no typing meanwhile. Only one at a time.
  void Start(Job job);
  // Ends the form under way where the view stands, as the end of the file
  // would; `finished` says so once the worker has stopped.
  void Cancel();

  // What the worker thread and the window share.
  struct Worker;

 signals:
  void started();
  // The first lines of the form come into the view now.
  void firstLinesComing();
  // The form of `name` has come `percent` of the way through the file,
  // with `lines` shown, after a while.
  void progressed(const QString& name, int percent, int lines);
  // The form has ended, whole or not; the pump runs no more.
  void finished(const FormPump::Outcome& outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes what the worker has written into the view; ends once the worker is done.
  void TakeLines();
  void End();
  int PercentShown() const;

  QWidget* window_;
  QPlainTextEdit* view_;
  DocumentText* text_;
  std::size_t buffersPerTurn_;
  std::unique_ptr<Worker> worker_;
  bool running_ = false;
  bool cancelRequested_ = false;
  QString name_;
  qint64 size_ = 0;
  std::uint64_t shown_ = 0;  // the bytes of the file whose lines the view holds
  bool firstLines_ = true;
  bool wasReadOnly_ = false;
  QElapsedTimer clock_;
  QTimer progress_;
};
