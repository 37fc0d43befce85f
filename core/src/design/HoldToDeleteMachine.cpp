/*
 * Runs a delete action only after a press has been held for a set time. Pointer and key input both
 * go through startHold and cancelHold; when the hold timer fires, performDeletion starts the
 * action and the machine waits for actionFinished. Success shows the done state until the second
 * timer resets it, failure resets at once. While deleting or done, new input changes nothing.
 */
#include "pellumar/core/design/HoldToDeleteMachine.h"

#include <cmath>

namespace pellumar {

namespace {
// The hold timer counts whole nanoseconds; a duration that has none (negative, NaN, infinite)
// would be undefined to convert, so it is taken as no wait at all.
double wholeNanosecondSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  return std::floor(seconds * 1e9) / 1e9;
}
}  // namespace

HoldToDeleteMachine::HoldToDeleteMachine(double holdDuration, OneShotTimer& holdTimer, OneShotTimer& doneTimer,
                                         std::function<void()> runAction)
    : holdDuration_(wholeNanosecondSeconds(holdDuration)),
      holdTimer_(holdTimer),
      doneTimer_(doneTimer),
      runAction_(std::move(runAction)) {}

HoldToDeleteMachine::State HoldToDeleteMachine::state() const {
  if (deleting_) return State::deleting;
  if (done_) return State::done;
  if (holding_) return State::holding;
  return State::rest;
}

void HoldToDeleteMachine::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Stops a hold but not a deletion already running, which cancelHold leaves alone.
  if (!enabled) cancelHold();
  changed();
}

void HoldToDeleteMachine::pointerMoved(double dx, double dy) {
  // Straight-line distance, so 3 across and 4 down count as 5. Moving back within the tolerance
  // starts a new hold from zero.
  if (std::sqrt(dx * dx + dy * dy) > dragTolerance) {
    cancelHold();
  } else {
    startHold();
  }
}

void HoldToDeleteMachine::pointerReleased() { cancelHold(); }

bool HoldToDeleteMachine::handleKey(Key key, KeyPhase phase) {
  // False means the key was not used here. Repeats are refused, so a key held down counts as one
  // press.
  if (key == Key::other || phase == KeyPhase::repeat) return false;
  if (!enabled_ || done_ || deleting_) return false;
  if (phase == KeyPhase::down) {
    startHold();
  } else {
    cancelHold();
  }
  return true;
}

void HoldToDeleteMachine::startHold() {
  // pointerMoved calls this on every small move; the armed check keeps those from restarting the
  // wait.
  if (!enabled_ || done_ || deleting_ || holdTimer_.isArmed()) return;
  holding_ = true;
  // Reduced motion fills at once, but the timer below still asks for the full hold.
  fill_ = reduceMotion_ ? Fill{1, 0, FillCurve::immediate} : Fill{1, holdDuration_, FillCurve::linear};
  holdTimer_.arm(holdDuration_, [this] { performDeletion(); });
  changed();
}

void HoldToDeleteMachine::cancelHold() {
  if (done_ || deleting_) return;
  holdTimer_.cancel();
  // Read before the fields are overwritten, so that a release with nothing showing sends no
  // change.
  const bool wasShowingHold = holding_ || fill_.target != 0;
  holding_ = false;
  fill_ = Fill{0, reduceMotion_ ? reducedMotionRunBackSeconds : runBackSeconds, FillCurve::easeOut};
  if (wasShowingHold) changed();
}

void HoldToDeleteMachine::performDeletion() {
  if (!enabled_ || done_ || deleting_) return;
  holdTimer_.cancel();
  holding_ = false;
  // Set before the action runs, since actionFinished ignores a call outside deleting and the
  // action may report back before it returns.
  deleting_ = true;
  fill_ = Fill{1, 0, FillCurve::immediate};
  changed();
  if (runAction_) runAction_();
}

void HoldToDeleteMachine::actionFinished(bool succeeded) {
  if (!deleting_) return;
  deleting_ = false;
  if (!succeeded) {
    reset();
    return;
  }
  done_ = true;
  changed();
  doneTimer_.arm(doneSeconds, [this] { reset(); });
}

void HoldToDeleteMachine::reset() {
  holdTimer_.cancel();
  done_ = false;
  holding_ = false;
  fill_ = Fill{0, 0, FillCurve::immediate};
  changed();
}

QString HoldToDeleteMachine::caption(const QString& label, const QString& doneLabel) const {
  if (deleting_) return QStringLiteral("Deleting\u2026");
  return done_ ? doneLabel : label;
}

QString HoldToDeleteMachine::accessibleName(const QString& label, const QString& doneLabel) const {
  if (deleting_) return QStringLiteral("Deleting");
  return done_ ? doneLabel : label;
}

QString HoldToDeleteMachine::accessibleHint() { return QStringLiteral("Hold to confirm"); }

QString HoldToDeleteMachine::symbol() const {
  if (deleting_) return {};
  return done_ ? QStringLiteral("checkmark") : QStringLiteral("trash");
}

void HoldToDeleteMachine::changed() {
  if (onChange_) onChange_();
}

}  // namespace pellumar
