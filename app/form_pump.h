// Writes a form of a HEX file into a view, the listing or the source: a
// worker thread writes it a buffer at a time and the view takes each
// buffer as the window's event loop comes round, so that the first lines
// show at once and the window, its menus and its dialogs answer all the
// while; says how far it has come, and ends early when the user or a
// waiting command asks.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>

#include "app/views/address_map.h"
#include "decoder/decoder_state.h"

class DocumentText;
class QEventLoop;
class QPlainTextEdit;

namespace p18dis {
class FileByteSource;
struct FormRequest;
struct OutputForm;
}  // namespace p18dis

class FormPump : public QObject {
  Q_OBJECT

 public:
  // Writes into `view` of `window`, whose text `text` keeps; a listing
  // with the program's one decoder state, `state`. The view takes at most
  // `buffersPerTurn` buffers each time the event loop comes round.
  FormPump(QWidget* window, QPlainTextEdit* view, DocumentText* text, p18dis::DecoderState* state,
           std::size_t buffersPerTurn = SIZE_MAX);
  // Ends a listing under way, waiting for its worker.
  ~FormPump() override;

  bool Running() const { return running_; }

  struct Outcome {
    std::size_t records = 0;      // the data records listed
    bool cancelled = false;       // ended early, with the lines so far
    int percent = 100;            // how far into the file the lines shown reach
    bool failed = false;          // a failure ended it
    std::size_t failureLine = 0;  // the line of a malformed field, or 0
  };
  // What the worker thread and the window share.
  struct Worker;
  // Appends the listing of `file`, opened as `fileName`, to the view, and
  // returns once it has ended. The view takes no typing meanwhile. A
  // failure is raised after the lines listed before it are shown.
  Outcome List(const QString& fileName, std::unique_ptr<p18dis::FileByteSource> file);
  // The same for `form` of the forms table, as `request` asks for it.
  Outcome Write(const p18dis::OutputForm& form, const QString& fileName, std::unique_ptr<p18dis::FileByteSource> file,
                p18dis::FormRequest request);

  // Where the words of each line listed last lie in memory: whole once
  // the listing has ended (left empty by taking it).
  AddressMap TakeAddressLines();

  // Ends the listing under way where the view stands, as the end of the file would.
  void Cancel();
  // Runs `command` now, or once the listing under way has been cancelled.
  void RunWhenIdle(std::function<void()> command);

 signals:
  void started();
  // The first lines of the form come into the view now.
  void firstLinesComing();
  // The form of `name` has come `percent` of the way through the file,
  // with `lines` shown, after a while.
  void progressed(const QString& name, int percent, int lines);
  // The listing has ended, whole or not: before List returns, and before
  // a command waiting for it runs.
  void finished(const FormPump::Outcome& outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Takes what the worker has listed into the view; ends the listing once the worker is done.
  void TakeLines();
  void End();
  int PercentShown() const;

  QWidget* window_;
  QPlainTextEdit* view_;
  DocumentText* text_;
  p18dis::DecoderState* state_;
  std::size_t buffersPerTurn_;
  std::unique_ptr<Worker> worker_;
  bool running_ = false;
  bool cancelRequested_ = false;
  QEventLoop* waiting_ = nullptr;  // List's loop, while it waits for the end
  Outcome outcome_;
  std::function<void()> deferred_;  // a command that waits for the listing to end
  QString name_;
  qint64 size_ = 0;
  std::uint64_t shown_ = 0;  // the bytes of the file whose lines the view holds
  bool firstLines_ = true;
  bool wasReadOnly_ = false;
  QElapsedTimer clock_;
  QTimer progress_;
};
