// p18dis-window-bench FILE.hex: how long the window takes to show a listing,
// beside a bare QPlainTextEdit of the same size and font taking the same text.
// Runs offscreen; the last line printed holds the figures.
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/label_navigator.h"
#include "app/main_window.h"

namespace {

constexpr int kRounds = 5;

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

  p18dis::DecoderState state;
  TForm1 form(state);
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  QPlainTextEdit bare;
  bare.setFont(form.Memo1->font());
  bare.setPalette(form.Memo1->palette());
  bare.setLineWrapMode(form.Memo1->lineWrapMode());
  bare.resize(form.Memo1->size());
  bare.show();
  if (!QTest::qWaitForWindowExposed(&bare)) return 1;

  std::vector<double> open, taken;
  QString text;
  for (int round = 0; round < kRounds; ++round) {
    // Both views start empty, so that neither pays for clearing the other's text.
    form.Memo1->clear();
    QCoreApplication::processEvents();
    try {
      open.push_back(Milliseconds([&] { form.ListFile(file); }));
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "p18dis-window-bench: %s\n", failure.what());
      return 1;
    }
    text = form.Memo1->toPlainText();
    bare.clear();
    QCoreApplication::processEvents();
    taken.push_back(Milliseconds([&] { bare.setPlainText(text); }));
  }

  // Looking a label up as F12 does, in the worst case: one that no line
  // carries, so every line is read.
  const double lookupMs = Milliseconds([&] { form.navigator()->LineOf(QStringLiteral("L_FFFFF")); });
  std::printf("label_lookup_ms=%.1f (a label no line carries: every line read)\n", lookupMs);

  const double openMs = Median(open), bareMs = Median(taken);
  std::printf("lines=%d open_ms=%.1f bare_ms=%.1f ratio=%.2f peak_rss_mb=%.0f\n", form.Memo1->document()->blockCount(),
              openMs, bareMs, openMs / bareMs, PeakResidentMegabytes());
  return 0;
}
