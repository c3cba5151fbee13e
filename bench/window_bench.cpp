// p18dis-window-bench FILE.hex: how long the window takes to show a listing,
// beside a bare QPlainTextEdit of the same size and font taking the same text,
// how soon its first lines are painted, how long a find and a label
// look-up take in it, and how long the source view takes to be made and
// shown, and to switch, and to show a note's change. Runs offscreen; the last line printed holds the figures.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "app/find_bar.h"
#include "app/label_navigator.h"
#include "app/main_window.h"
#include "app/notes_book.h"
#include "app/views/source_view.h"
#include "app/views/views.h"

namespace {

// Interleaved, so that a busy spell of the machine falls on both alike.
constexpr int kRounds = 9;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds until `work` is done and the view has painted.
template <typename Work>
double Milliseconds(Work work) {
  QElapsedTimer timer;
  timer.start();
  work();
  QCoreApplication::processEvents();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The time from when it is started to the first paint of a view that shows lines.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QPlainTextEdit* view) : view_(view) { view->viewport()->installEventFilter(this); }
  void Start() {
    clock_.start();
    ms_ = -1;
  }
  double Ms() const { return ms_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && ms_ < 0 && view_->blockCount() > 1) {
      ms_ = static_cast<double>(clock_.nsecsElapsed()) / 1e6;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPlainTextEdit* view_;
  QElapsedTimer clock_;
  double ms_ = -1;
};

// The longest time the window's event loop went without coming round,
// sampled by a timer that fires as often as it can while it runs.
class LongestStall : public QObject {
 public:
  void Start() {
    longest_ = 0;
    clock_.start();
    timer_.start(0, this);
  }
  double StopMs() {
    timer_.stop();
    return longest_;
  }

 protected:
  void timerEvent(QTimerEvent*) override {
    longest_ = std::max(longest_, static_cast<double>(clock_.nsecsElapsed()) / 1e6);
    clock_.restart();
  }

 private:
  QBasicTimer timer_;
  QElapsedTimer clock_;
  double longest_ = 0;
};

double ResidentMegabytes() {
  std::FILE* status = std::fopen("/proc/self/statm", "r");
  if (!status) return 0;
  long pages = 0, resident = 0;
  const int read = std::fscanf(status, "%ld %ld", &pages, &resident);
  std::fclose(status);
  return read == 2 ? static_cast<double>(resident) * 4096.0 / 1048576.0 : 0;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "Usage: p18dis-window-bench FILE.hex\n");
    return 2;
  }
  const QString file = QString::fromLocal8Bit(argv[1]);
  // Commands return at once; what they make is whole once the window is idle.
  const auto whole = [](const TForm1& window) {
    if (!QTest::qWaitFor([&] { return window.Idle(); }, 600000)) throw std::runtime_error("the window never settled");
  };
  // Notes a run before left would change what is made.
  QFile::remove(file + QStringLiteral(".p18dis"));

  p18dis::DecoderState state;
  TForm1 form(state);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  auto* listing = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  auto* viewSource = form.findChild<QAction*>(QStringLiteral("ViewSource1"));

  QPlainTextEdit bare;
  bare.setFont(listing->font());
  bare.setPalette(listing->palette());
  bare.setLineWrapMode(listing->lineWrapMode());
  bare.resize(listing->size());
  bare.show();
  if (!QTest::qWaitForWindowExposed(&bare)) return 1;

  std::vector<double> open, taken, firstPaint;
  FirstPaint painted(listing);
  QString text;
  const double startMb = ResidentMegabytes();
  double listingMb = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Both views start empty, so that neither pays for clearing the other's text.
    listing->clear();
    QTest::qWait(50);
    try {
      painted.Start();
      open.push_back(Milliseconds([&] {
        form.ListFile(file);
        whole(form);
      }));
      firstPaint.push_back(painted.Ms());
      if (round == 0) listingMb = ResidentMegabytes() - startMb;
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "p18dis-window-bench: %s\n", failure.what());
      return 1;
    }
    text = listing->toPlainText();
    bare.clear();
    // What either view left to paint is painted before the other is timed.
    QTest::qWait(50);
    taken.push_back(Milliseconds([&] { bare.setPlainText(text); }));
  }

  // Looking a label up as F12 does, in the worst case: one that no line
  // carries, so every line is read.
  const double lookupMs = Milliseconds([&] { form.views()->listingLabels()->LineOf(QStringLiteral("L_FFFFF")); });
  std::printf("label_lookup_ms=%.1f (a label no line carries: the whole text searched)\n", lookupMs);
  // Finding the only match, on the last line, from the top.
  const QString last = listing->document()->lastBlock().text();
  listing->moveCursor(QTextCursor::Start);
  form.findBar()->text()->setText(last);
  const double findMs = Milliseconds([&] { form.findBar()->Find({}); });
  std::printf("find_ms=%.1f (the only match, on the last line)\n", findMs);

  // View, Source: the source made from the file and shown, the longest
  // the window stops answering meanwhile, and the memory the source view
  // takes beside the listing's; then the switches back and forth.
  listing->moveCursor(QTextCursor::Start);
  LongestStall stall;
  const double beforeSourceMb = ResidentMegabytes();
  stall.Start();
  const double sourceMs = Milliseconds([&] {
    viewSource->trigger();
    whole(form);
  });
  const double stallMs = stall.StopMs();
  const double sourceMb = ResidentMegabytes() - beforeSourceMb;
  std::printf(
      "source_stall_ms=%.1f source_memory_mb=%.0f listing_memory_mb=%.0f (the longest the window stopped "
      "answering while the source was made; what the source view took, and the listing)\n",
      stallMs, sourceMb, listingMb);
  std::vector<double> switches;
  for (int round = 0; round < kRounds; ++round) {
    switches.push_back(Milliseconds([&] {
      viewSource->trigger();
      whole(form);
    }));
  }
  std::printf("source_view_ms=%.1f switch_ms=%.1f (View, Source made, then the median switch)\n", sourceMs,
              Median(switches));

  // A rename and a mark of data on the caret's line, as the notes commands
  // make them: the notes written beside the file, the source made anew at
  // the same place; from the change until the view shows it, and the
  // longest the window stops answering meanwhile.
  if (!form.views()->SourceShown()) viewSource->trigger();
  whole(form);
  NotesBook* notes = form.views()->notes();
  SourceView* source = form.views()->source();
  source->view()->moveCursor(QTextCursor::Start);
  for (int line = 0; line < source->view()->document()->blockCount() / 2; ++line) {
    source->view()->moveCursor(QTextCursor::Down);
  }
  const p18dis::ByteAddress address = *source->AddressOfLine(source->view()->textCursor().blockNumber());
  std::vector<double> renames, marks;
  double noteStallMs = 0;
  for (int round = 0; round < 3; ++round) {
    stall.Start();
    renames.push_back(Milliseconds([&] {
      notes->Change([&](p18dis::Notes& changed) { changed.SetName(address, "renamed" + std::to_string(round)); });
      form.views()->MakeSource(file, false);
      whole(form);
    }));
    noteStallMs = std::max(noteStallMs, stall.StopMs());
    stall.Start();
    marks.push_back(Milliseconds([&] {
      form.findChild<QAction*>(QStringLiteral("MarkData1"))->trigger();
      whole(form);
    }));
    noteStallMs = std::max(noteStallMs, stall.StopMs());
    form.findChild<QAction*>(QStringLiteral("UndoNote1"))->trigger();
    whole(form);
  }
  QFile::remove(notes->path());
  std::printf(
      "note_rename_ms=%.1f note_mark_ms=%.1f note_stall_ms=%.1f (a rename and a mark of data shown, "
      "the median; the longest the window stopped answering)\n",
      Median(renames), Median(marks), noteStallMs);

  const double openMs = Median(open), bareMs = Median(taken);
  std::printf("lines=%d first_paint_ms=%.1f open_ms=%.1f bare_ms=%.1f ratio=%.2f peak_rss_mb=%.0f\n",
              listing->document()->blockCount(), Median(firstPaint), openMs, bareMs, openMs / bareMs,
              PeakResidentMegabytes());
  return 0;
}
