#include "support/SteppedAnimationClock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <algorithm>

namespace pellumar::app::testing {


// Qt stops its driver when no animation runs, or when only pauses (QML's Timer) do, and counts
// time on the wall clock meanwhile: an animation started after a wall-clock while would take that
// while as its first step. An animation that never ends keeps the driver running from the start,
// so the time animations see is only ever the time let pass here.
class SteppedAnimationClock::KeepRunning final : public QAbstractAnimation {
 public:
  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int) override {}
};

SteppedAnimationClock::SteppedAnimationClock() : keepRunning_(std::make_unique<KeepRunning>()) {
  install();
  keepRunning_->start();
}

SteppedAnimationClock::~SteppedAnimationClock() {
  keepRunning_->stop();
  uninstall();
}

// Qt reads the time since the driver started: a start begins a new count.
void SteppedAnimationClock::start() {
  elapsed_ = 0;
  QAnimationDriver::start();
}

void SteppedAnimationClock::stop() { QAnimationDriver::stop(); }

qint64 SteppedAnimationClock::elapsed() const { return elapsed_; }

void SteppedAnimationClock::advance() { step(frameMs); }

// An animation asked to start registers with Qt's timer in two posted steps: both are taken
// before a frame moves the animations, so that the frame counts for it.
void SteppedAnimationClock::takePosted() {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

void SteppedAnimationClock::letPass(int ms) {
  takePosted();
  for (int left = ms; left > 0; left -= frameMs) {
    step(std::min(left, frameMs));
    // What the frame posted (a changed binding's queued work) runs before the window draws it,
    // and what the drawing set off (a move after a layout) starts before the next frame.
    takePosted();
    renderShownWindows();
    takePosted();
  }
}

bool SteppedAnimationClock::letPassUntil(const std::function<bool()>& condition, int limitMs) {
  takePosted();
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
