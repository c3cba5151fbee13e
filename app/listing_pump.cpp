#include "app/listing_pump.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/error_display.h"
#include "hex/file_byte_source.h"
#include "hex/listing_error.h"
#include "listing/line_sink.h"
#include "listing/list_hex_file.h"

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

namespace {

// How often a listing lets the window paint and answer, and how long it
// runs before it shows its progress.
constexpr qint64 kEventsEveryMs = 50;
constexpr qint64 kProgressAfterMs = 300;

// Raised between buffers when the user cancels a listing.
struct ListingCancelled {};

// Appends the listing's lines to the view a buffer at a time; between
// buffers `between` keeps the window going.
class ViewListing : public p18dis::LineSink {
 public:
  ViewListing(QPlainTextEdit* view, std::function<void()> between)
      : LineSink("\n"), view_(view), between_(std::move(between)) {}

 private:
  void Drain(std::string_view lines) override {
    // Each buffer's last line break would open an empty line at the end: it goes before the next buffer's text.
    lines.remove_suffix(1);
    QTextCursor end(view_->document());
    end.movePosition(QTextCursor::End);
    end.insertText((first_ ? QString() : QStringLiteral("\n")) +
                   QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size())));
    first_ = false;
    between_();
  }

  QPlainTextEdit* view_;
  std::function<void()> between_;
  bool first_ = true;
};

}  // namespace

ListingPump::ListingPump(QWidget* window, QPlainTextEdit* view, p18dis::DecoderState& state)
    : QObject(window), window_(window), view_(view), state_(state) {}

ListingPump::Outcome ListingPump::List(const QString& fileName) {
  ViewListing lines(view_, [this] { KeepResponsive(); });
  Outcome outcome;
  try {
    p18dis::FileByteSource file(QFile::encodeName(fileName).toStdString());
    CountingSource counted(file);
    Begin(fileName, counted);
    outcome.records = p18dis::ListHexText(counted, lines, state_);
    lines.Flush();
    file.Close();
  } catch (const ListingCancelled&) {
    // Ended as the end of the file would end it, with the lines so far.
    outcome.cancelled = true;
  } catch (const p18dis::ListingError&) {
    End();
    lines.Flush();
    throw;
  }
  End();
  return outcome;
}

void ListingPump::RunWhenIdle(std::function<void()> command) {
  if (!running_) {
    command();
    return;
  }
  cancelRequested_ = true;
  deferred_ = std::move(command);
}

void ListingPump::Begin(const QString& fileName, const CountingSource& counted) {
  running_ = true;
  cancelRequested_ = false;
  name_ = QFileInfo(fileName).fileName();
  counted_ = &counted;
  size_ = QFileInfo(fileName).size();
  clock_.start();
  sinceEvents_.invalidate();
  qApp->installEventFilter(this);
  emit started();
}

void ListingPump::End() {
  if (!running_) return;
  running_ = false;
  counted_ = nullptr;
  qApp->removeEventFilter(this);
  emit finished();
  if (deferred_) {
    QTimer::singleShot(0, window_,
                       [this, command = std::exchange(deferred_, nullptr)] { RunCommand(window_, command); });
  }
}

void ListingPump::KeepResponsive() {
  if (!running_) return;
  if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= kEventsEveryMs) {
    if (clock_.elapsed() >= kProgressAfterMs && size_ > 0) {
      const auto percent = static_cast<int>(100 * static_cast<qint64>(counted_->Counted()) / size_);
      emit progressed(name_, std::min(percent, 100));
    }
    QCoreApplication::processEvents();
    sinceEvents_.start();
  }
  if (cancelRequested_) throw ListingCancelled{};
}

bool ListingPump::eventFilter(QObject* watched, QEvent* event) {
  // Escape ends a listing under way, wherever the focus is in the window.
  if (running_ && event->type() == QEvent::KeyPress && QApplication::activeWindow() == window_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancelRequested_ = true;
    return true;
  }
  return QObject::eventFilter(watched, event);
}
