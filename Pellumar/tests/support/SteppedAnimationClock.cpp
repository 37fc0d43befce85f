#include "support/SteppedAnimationClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>

namespace pellumar::app::testing {

namespace {

constexpr int startPasses = 2;

}  // namespace

SteppedAnimationClock::SteppedAnimationClock() { install(); }

SteppedAnimationClock::~SteppedAnimationClock() { uninstall(); }

// Qt reads the time since the driver started; a start begins a new count, so the time the
// animations see runs on without a jump from one run of them to the next.
void SteppedAnimationClock::start() {
  elapsed_ = 0;
  QAnimationDriver::start();
}

void SteppedAnimationClock::stop() { QAnimationDriver::stop(); }

qint64 SteppedAnimationClock::elapsed() const { return elapsed_; }

void SteppedAnimationClock::advance() { step(frameMs); }

void SteppedAnimationClock::letPass(int ms) {
  // An animation asked to start registers with Qt's timer in two posted steps: both are taken
  // before the first frame, so that the frame counts for it.
  for (int pass = 0; pass < startPasses; ++pass) QCoreApplication::processEvents();
  for (int left = ms; left > 0; left -= frameMs) {
    step(std::min(left, frameMs));
    // What the frame posted (an animation that starts, a changed binding's queued work) runs
    // before the window draws it, as between two frames of a display.
    QCoreApplication::processEvents();
    renderShownWindows();
  }
}

bool SteppedAnimationClock::letPassUntil(const std::function<bool()>& condition, int limitMs) {
  QCoreApplication::processEvents();
  for (int passed = 0; !condition(); passed += frameMs) {
    if (passed >= limitMs) return false;
    letPass(frameMs);
  }
  return true;
}

void SteppedAnimationClock::step(int ms) {
  // An animation asked to start only begins on the event loop's next pass; until then the
  // driver is idle and the time is not counted.
  if (isRunning()) elapsed_ += ms;
  advanceAnimation();
}

// A frame as the display would ask for it: the window polishes its layouts, synchronises and
// renders (its animators move there), without waiting for the platform's update timer.
void SteppedAnimationClock::renderShownWindows() {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick || !quick->isExposed()) continue;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(quick, &request);
  }
}

}  // namespace pellumar::app::testing
