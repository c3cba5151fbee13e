// Keeps a window's frame within the free area of its screen: at its
// designed place and size where they fit, moved and shrunk where they do
// not (a scale factor of 2, a small screen).
#pragma once

#include <QPoint>
#include <QSize>

class QEvent;
class QWidget;

class ScreenFit {
 public:
  // `place` and `outerSize` are the frame's, as designed.
  ScreenFit(QWidget* window, QPoint place, QSize outerSize);

  // Calls from the window's own handlers, after they ran.
  void Shown();
  void Handled(const QEvent* event);

 private:
  void Fit();

  QWidget* window_;
  QPoint place_;
  QSize outerSize_;
  bool sized_ = false;
  bool fitted_ = false;  // to the frame the window manager gave the window
};
