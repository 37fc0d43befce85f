/*
 * Joins HoldToDeleteMachine to QML. The settings are kept here as well as in the machine, because
 * a new hold duration replaces the machine and the new one must be given them again. Changes in
 * the machine and in the settings both reach QML through changed().
 */
#include "VornHoldToDeleteState.h"

namespace pellumar::design {

VornHoldToDeleteState::VornHoldToDeleteState(QObject* parent) : QObject(parent) { rebuild(); }

void VornHoldToDeleteState::rebuild() {
  // The timers outlive the machine, so they are cancelled first: no shot started for the old
  // machine may still be pending when it is replaced.
  holdTimer_.cancel();
  doneTimer_.cancel();
  machine_ = std::make_unique<HoldToDeleteMachine>(holdDuration_, holdTimer_, doneTimer_,
                                                   [this] { emit deletionRequested(); });
  machine_->setEnabled(enabled_);
  machine_->setReduceMotion(reduceMotion_);
  // Set after the two settings, so that whatever they alter in the new machine is reported once,
  // by the signal below.
  machine_->setOnChange([this] { emit changed(); });
  emit changed();
}

void VornHoldToDeleteState::setHoldDuration(double seconds) {
  // A rebuild starts the machine over, so an unchanged value must not cause one.
  if (seconds == holdDuration_) return;
  holdDuration_ = seconds;
  rebuild();
}

void VornHoldToDeleteState::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  machine_->setEnabled(enabled);
  emit changed();
}

void VornHoldToDeleteState::setReduceMotion(bool reduceMotion) {
  if (reduceMotion == reduceMotion_) return;
  reduceMotion_ = reduceMotion;
  machine_->setReduceMotion(reduceMotion);
  emit changed();
}

QString VornHoldToDeleteState::state() const {
  switch (machine_->state()) {
    case HoldToDeleteMachine::State::rest: return QStringLiteral("rest");
    case HoldToDeleteMachine::State::holding: return QStringLiteral("holding");
    case HoldToDeleteMachine::State::deleting: return QStringLiteral("deleting");
    case HoldToDeleteMachine::State::done: return QStringLiteral("done");
  }
  // The switch names each state and has no default, so a compiler can warn when a state is added
  // without a name here.
  return QStringLiteral("rest");
}

QString VornHoldToDeleteState::fillCurve() const {
  switch (machine_->fill().curve) {
    case HoldToDeleteMachine::FillCurve::immediate: return QStringLiteral("immediate");
    case HoldToDeleteMachine::FillCurve::linear: return QStringLiteral("linear");
    case HoldToDeleteMachine::FillCurve::easeOut: return QStringLiteral("easeOut");
  }
  return QStringLiteral("immediate");
}

bool VornHoldToDeleteState::handleKey(int key, bool pressed, bool autoRepeat) {
  using Machine = HoldToDeleteMachine;
  const Machine::Key which = key == Qt::Key_Space                              ? Machine::Key::space
                             : (key == Qt::Key_Return || key == Qt::Key_Enter) ? Machine::Key::returnKey
                                                                               : Machine::Key::other;
  // Auto-repeat is tested first, so a repeated event counts as a repeat whether it is reported as
  // pressed or released.
  const Machine::KeyPhase phase = autoRepeat ? Machine::KeyPhase::repeat
                                  : pressed  ? Machine::KeyPhase::down
                                             : Machine::KeyPhase::up;
  return machine_->handleKey(which, phase);
}

}  // namespace pellumar::design
