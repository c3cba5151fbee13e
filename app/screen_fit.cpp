#include "app/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

ScreenFit::ScreenFit(QWidget* window, QPoint place, QSize outerSize)
    : window_(window), place_(place), outerSize_(outerSize) {
  window_->move(place_);
  window_->resize(outerSize_);
}

void ScreenFit::Shown() {
  if (sized_) return;
  sized_ = true;
  Fit();
}

void ScreenFit::Handled(const QEvent* event) {
  // A window manager frames the window after it is shown, by the time it
  // first exposes or activates it: fitted again, once, to that frame.
  const QWindow* window = window_->windowHandle();
  const QEvent::Type type = event->type();
  if (!fitted_ && window &&
      (type == QEvent::ActivationChange || type == QEvent::UpdateRequest || type == QEvent::Paint) &&
      !window->frameMargins().isNull()) {
    fitted_ = true;
    Fit();
  }
}

void ScreenFit::Fit() {
  QWindow* window = window_->windowHandle();
  const QScreen* shownOn = window ? window->screen() : QGuiApplication::primaryScreen();
  if (!shownOn) return;
  // The designed size and place are those of the outer frame; where they
  // do not fit, the window is shrunk and moved into the free area.
  const QRect free = shownOn->availableGeometry();
  const QSize outer = outerSize_.boundedTo(free.size());
  const auto within = [&](QPoint place) {
    return QPoint(std::clamp(place.x(), free.left(), free.right() + 1 - outer.width()),
                  std::clamp(place.y(), free.top(), free.bottom() + 1 - outer.height()));
  };
  window_->resize(outer.shrunkBy(window ? window->frameMargins() : QMargins()));
  if (!fitted_) {
    window_->move(within(place_));
    return;
  }
  // Framed, the window was placed by its client area: the title bar may
  // stand above the screen. The frame itself is moved in, where the window
  // manager left it if it fits.
  const QPoint frame = window->framePosition();
  if (within(frame) != frame) window->setFramePosition(within(frame));
}
