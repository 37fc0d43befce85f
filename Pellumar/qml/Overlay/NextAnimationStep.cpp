#include "NextAnimationStep.h"

namespace pellumar::app {

NextAnimationStep::NextAnimationStep(QObject* parent) : QAbstractAnimation(parent) {}

void NextAnimationStep::request() {
  if (armed_) return;
  // Starting sets the time to 0 at once; only the steps after that count.
  start();
  armed_ = true;
  emit pendingChanged();
}

void NextAnimationStep::updateCurrentTime(int) {
  if (!armed_) return;
  armed_ = false;
  stop();
  emit pendingChanged();
  emit stepped();
}

}  // namespace pellumar::app
