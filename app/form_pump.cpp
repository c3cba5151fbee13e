#include "app/form_pump.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/document_text.h"
#include "base/input_error.h"
#include "base/line_sink.h"
#include "forms/output_forms.h"
#include "hex/file_byte_source.h"

namespace {

// Buffers listed ahead of the view: enough to keep it busy, few enough to
// keep the memory small and a cancel prompt.
constexpr std::size_t kMostBuffersAhead = 16;
// How often the caption shows the progress, once a listing has run this long.
constexpr int kProgressEveryMs = 100;
constexpr qint64 kProgressAfterMs = 300;

// Raised in the worker when the listing is cancelled.
struct ListingCancelled {};

// A byte source that counts the bytes it hands on: how far a listing has come.
class CountingSource : public p18dis::ByteSource {
 public:
  explicit CountingSource(p18dis::ByteSource& source) : source_(source) {}

  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t count = source_.Read(buffer, capacity);
    counted_ += count;
    return count;
  }
  std::uint64_t Counted() const { return counted_; }

 private:
  p18dis::ByteSource& source_;
  std::uint64_t counted_ = 0;
};

// A buffer of listed lines, without the last line break, and how far into
// the file the listing had read when it was full.
struct Buffer {
  QString lines;
  std::uint64_t through;
};

}  // namespace

// What the worker thread and the window share, under `mutex`.
struct FormPump::Worker {
  std::mutex mutex;
  std::condition_variable room;  // the view took buffers, or the form is cancelled
  std::deque<Buffer> buffers;
  bool posted = false;  // the window has been asked to take them
  bool cancel = false;
  bool done = false;
  FormPump::Outcome outcome;  // once done: all but what the window knows
  std::thread thread;
};

namespace {

// Hands the worker's buffers to the window, waiting while it is far behind.
class WorkerSink : public p18dis::LineSink {
 public:
  // The listing's text is 8-bit, a character a byte; the other forms' UTF-8.
  WorkerSink(FormPump::Worker& worker, const CountingSource& counted, bool utf8, std::function<void()> post)
      : LineSink("\n"), worker_(worker), counted_(counted), utf8_(utf8), post_(std::move(post)) {}

 private:
  void Drain(std::string_view lines) override {
    lines.remove_suffix(1);
    const auto size = static_cast<qsizetype>(lines.size());
    Buffer buffer{utf8_ ? QString::fromUtf8(lines.data(), size) : QString::fromLatin1(lines.data(), size),
                  counted_.Counted()};
    std::unique_lock lock(worker_.mutex);
    worker_.room.wait(lock, [&] { return worker_.buffers.size() < kMostBuffersAhead || worker_.cancel; });
    if (worker_.cancel) throw ListingCancelled{};
    worker_.buffers.push_back(std::move(buffer));
    if (!std::exchange(worker_.posted, true)) post_();
  }

  FormPump::Worker& worker_;
  const CountingSource& counted_;
  bool utf8_;
  std::function<void()> post_;
};

}  // namespace

FormPump::FormPump(QWidget* window, QPlainTextEdit* view, DocumentText* text, std::size_t buffersPerTurn)
    : QObject(window), window_(window), view_(view), text_(text), buffersPerTurn_(buffersPerTurn) {
  connect(&progress_, &QTimer::timeout, this, [this] {
    if (clock_.elapsed() >= kProgressAfterMs && size_ > 0) {
      emit progressed(name_, PercentShown(), view_->document()->blockCount());
    }
  });
}

FormPump::~FormPump() {
  if (!worker_) return;
  Cancel();
  if (worker_->thread.joinable()) worker_->thread.join();
}

namespace {

// Writes `job` into `lines`, as the worker thread does, and says how it went.
FormPump::Outcome WriteTheForm(FormPump::Job& job, CountingSource& counted, p18dis::LineSink& lines) {
  FormPump::Outcome outcome;
  std::vector<p18dis::AddressLine> addressLines;
  p18dis::FormRequest& request = job.request;
  request.packs = job.packs.get();
  request.notes = job.notes.get();
  request.decoderState = job.state;
  request.addressLines = &addressLines;
  request.made = &outcome.made;
  request.warn = [&](const std::string& warning) { outcome.warnings << QString::fromStdString(warning); };
  try {
    // A listing reads data records alone and reports no fault of a record;
    // the source stops at the first fault, which it raises.
    outcome.records = job.form->write(counted, request, lines, {});
    lines.Flush();
    job.file->Close();
  } catch (const ListingCancelled&) {
    outcome.cancelled = true;
  } catch (const p18dis::InputError& error) {
    outcome.failure = error;
    // The lines before the failure are shown.
    try {
      lines.Flush();
    } catch (const ListingCancelled&) {
      outcome.cancelled = true;
    }
  }
  outcome.lines = AddressMap(std::move(addressLines));
  return outcome;
}

}  // namespace

void FormPump::Start(Job job) {
  Q_ASSERT(!running_);
  running_ = true;
  cancelRequested_ = false;
  name_ = QFileInfo(job.fileName).fileName();
  size_ = QFileInfo(job.fileName).size();
  shown_ = 0;
  firstLines_ = true;
  wasReadOnly_ = view_->isReadOnly();
  view_->setReadOnly(true);
  window_->setCursor(Qt::BusyCursor);
  qApp->installEventFilter(this);
  clock_.start();
  progress_.start(kProgressEveryMs);

  if (worker_ && worker_->thread.joinable()) worker_->thread.join();
  worker_ = std::make_unique<Worker>();
  Worker& worker = *worker_;
  worker.thread = std::thread([this, &worker, job = std::move(job)]() mutable {
    CountingSource counted(*job.file);
    WorkerSink lines(worker, counted, job.form->kind != p18dis::FormKind::Listing,
                     [this] { QMetaObject::invokeMethod(this, &FormPump::TakeLines, Qt::QueuedConnection); });
    Outcome outcome = WriteTheForm(job, counted, lines);
    const std::lock_guard lock(worker.mutex);
    worker.outcome = std::move(outcome);
    worker.done = true;
    if (!std::exchange(worker.posted, true)) {
      QMetaObject::invokeMethod(this, &FormPump::TakeLines, Qt::QueuedConnection);
    }
  });
  emit started();
}

void FormPump::TakeLines() {
  if (!worker_) return;
  std::deque<Buffer> taken;
  bool done;
  bool more = false;
  const bool firstLines = firstLines_;
  {
    const std::lock_guard lock(worker_->mutex);
    // The first buffer alone, to be painted at once; the rest once it is,
    // as many at a time as the view takes without holding the window.
    const std::size_t most = firstLines ? 1 : buffersPerTurn_;
    more = worker_->buffers.size() > most;
    if (more) {
      for (std::size_t i = 0; i < most; ++i) {
        taken.push_back(std::move(worker_->buffers.front()));
        worker_->buffers.pop_front();
      }
    } else {
      taken.swap(worker_->buffers);
      worker_->posted = false;
    }
    done = worker_->done && !more;
  }
  worker_->room.notify_all();
  if (more) QMetaObject::invokeMethod(this, &FormPump::TakeLines, Qt::QueuedConnection);
  // Lines listed after the user ended the listing are not shown.
  if (!cancelRequested_ && !taken.empty()) {
    // One insertion for all the buffers: the document's cost is mostly per insertion.
    // Each buffer's last line break would open an empty line at the end: it goes before the next buffer's text.
    if (firstLines) emit firstLinesComing();
    QString lines;
    for (const Buffer& buffer : taken) {
      if (!std::exchange(firstLines_, false) || !lines.isEmpty()) lines += QLatin1Char('\n');
      lines += buffer.lines;
    }
    text_->Append(lines);
    shown_ = taken.back().through;
    // The first lines are painted before the rest goes in: a paint the
    // window asks for would wait behind it.
    if (firstLines) view_->viewport()->repaint();
  }
  if (done) End();
}

void FormPump::Cancel() {
  cancelRequested_ = true;
  if (!worker_) return;
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->cancel = true;
  }
  worker_->room.notify_all();
}

int FormPump::PercentShown() const {
  if (size_ <= 0) return 100;
  return static_cast<int>(std::min<std::uint64_t>(100, 100 * shown_ / static_cast<std::uint64_t>(size_)));
}

void FormPump::End() {
  if (!running_) return;
  if (worker_->thread.joinable()) worker_->thread.join();
  running_ = false;
  Outcome outcome = std::move(worker_->outcome);
  outcome.cancelled = outcome.cancelled || cancelRequested_;
  outcome.percent = outcome.cancelled ? PercentShown() : 100;
  progress_.stop();
  window_->unsetCursor();
  qApp->removeEventFilter(this);
  view_->setReadOnly(wasReadOnly_);
  emit finished(outcome);
}

bool FormPump::eventFilter(QObject* watched, QEvent* event) {
  // Escape ends a listing under way when the view or the window itself
  // takes it: never when it closes a menu, a dialog or the find bar.
  if (running_ && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
      (watched == view_ || watched == window_) && !QApplication::activePopupWidget() &&
      !QApplication::activeModalWidget()) {
    Cancel();
    return true;
  }
  return QObject::eventFilter(watched, event);
}
