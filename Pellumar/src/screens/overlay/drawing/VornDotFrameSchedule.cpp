/*
 * Turns the view's state into a stillness flag, a frame interval and a pause flag; stillness is
 * settled first because the other two depend on it.
 */
#include "screens/overlay/drawing/VornDotFrameSchedule.h"

#include "screens/overlay/drawing/DrawingMath.h"

namespace pellumar::app {

double VornDotFrameSchedule::frameInterval(bool still, bool active, VornDotMatrixMode mode, double level) {
  if (still) return 1.0 / 12;
  if (active || mode != VornDotMatrixMode::voice) return 1.0 / 60;
  // A level of exactly 0.04 still gets the slow 0.05 s interval.
  return finiteOrZero(level) > 0.04 ? 1.0 / 60 : 0.05;
}

VornDotFrameSchedule VornDotFrameSchedule::decide(const Inputs& inputs) {
  VornDotFrameSchedule schedule;
  schedule.still = inputs.reduceMotion || inputs.systemReduceMotion;
  schedule.interval = frameInterval(schedule.still, inputs.active, inputs.mode, inputs.level);
  schedule.paused = schedule.still || !inputs.onScreen ||
                    (inputs.mode == VornDotMatrixMode::voice && inputs.hasMessage);
  return schedule;
}

}  // namespace pellumar::app
