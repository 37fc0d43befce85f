#include "screens/settingswindow/WindowPresence.h"

#include <QEvent>

namespace pellumar::app {

void WindowPresence::track(QWindow* window) {
  if (window_) {
    window_->removeEventFilter(this);
    disconnect(window_, nullptr, this, nullptr);
  }
  window_ = window;
  if (window_) {
    // Exposure has no signal of its own: it changes with the expose events the window receives.
    window_->installEventFilter(this);
    // Hiding is final at once; a change of state comes with exposures of its own, which are
    // looked at together once they have all arrived.
    connect(window_, &QWindow::visibleChanged, this, &WindowPresence::recompute);
    connect(window_, &QWindow::windowStateChanged, this, &WindowPresence::scheduleRecompute);
  }
  recompute();
}

bool WindowPresence::counts(bool visible, Qt::WindowStates states, bool exposed) {
  return visible && !states.testFlag(Qt::WindowMinimized) && exposed;
}

bool WindowPresence::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && (event->type() == QEvent::Expose || event->type() == QEvent::Hide ||
                             event->type() == QEvent::Show)) {
    // The window updates its exposure while handling the event; look once it has.
    scheduleRecompute();
  }
  return QObject::eventFilter(watched, event);
}

void WindowPresence::scheduleRecompute() {
  if (recomputeScheduled_) return;
  recomputeScheduled_ = true;
  QMetaObject::invokeMethod(this, &WindowPresence::recompute, Qt::QueuedConnection);
}

void WindowPresence::recompute() {
  recomputeScheduled_ = false;
  const bool onScreen = window_ && counts(window_->isVisible(), window_->windowStates(), window_->isExposed());
  if (onScreen == isOnScreen_) return;
  isOnScreen_ = onScreen;
  emit isOnScreenChanged(onScreen);
}

}  // namespace pellumar::app
