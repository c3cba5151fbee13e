// Lists a HEX file into the view a buffer at a time, so that the first
// lines show at once and the window paints and answers in between; says how
// far it has come, and ends early when the user or a waiting command asks.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>

#include "decoder/decoder_state.h"

class CountingSource;
class QPlainTextEdit;

class ListingPump : public QObject {
  Q_OBJECT

 public:
  // Lists into `view` of `window` through the program's one decoder state.
  ListingPump(QWidget* window, QPlainTextEdit* view, p18dis::DecoderState& state);

  bool Running() const { return running_; }

  struct Outcome {
    std::size_t records = 0;  // the data records listed
    bool cancelled = false;   // ended early, with the lines so far
  };
  // Appends the listing of `fileName` to the view. A failure is raised
  // after the lines listed before it are shown.
  Outcome List(const QString& fileName);

  // Ends the listing under way where it stands, as the end of the file would.
  void Cancel() { cancelRequested_ = true; }
  // Runs `command` now, or once the listing under way has been cancelled.
  void RunWhenIdle(std::function<void()> command);

 signals:
  void started();
  // The listing of `name` has come `percent` of the way, after a while.
  void progressed(const QString& name, int percent);
  void finished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin(const QString& fileName, const CountingSource& counted);
  void End();
  // Between buffers: paints, answers input and shows progress now and
  // then; raises a cancel when one was asked for.
  void KeepResponsive();

  QWidget* window_;
  QPlainTextEdit* view_;
  p18dis::DecoderState& state_;
  bool running_ = false;
  bool cancelRequested_ = false;
  std::function<void()> deferred_;  // a command that waits for the listing to end
  QString name_;
  const CountingSource* counted_ = nullptr;
  qint64 size_ = 0;
  QElapsedTimer clock_;
  QElapsedTimer sinceEvents_;
};
