#include "flow/trigger/TapTriggerController.h"

#include "flow/trigger/TriggerEventTypes.h"
#include "pellumar/platform/input/EventTapThread.h"

namespace pellumar::app {

void TapTriggerController::TapState::reenableDisabledTap(const std::function<void()>& underLock) {
  std::shared_ptr<platform::EventTap> disabledTap;
  {
    std::lock_guard guard(lock);
    if (underLock) underLock();
    disabledTap = tap;
  }
  if (disabledTap && taps->isTrusted()) disabledTap->setEnabled(true);
}

void TapTriggerController::TapState::toController(std::function<void(TapTriggerController&)> step) const {
  onMainThread([weak = controller, step = std::move(step)] {
    if (const auto anchor = weak.lock()) step(*anchor->controller);
  });
}

TapTriggerController::TapTriggerController(bool isEnabled, std::shared_ptr<TapState> state,
                                           std::shared_ptr<platform::EventTapService> taps, TriggerClock clock,
                                           QObject* parent)
    : QObject(parent), taps_(std::move(taps)), clock_(std::move(clock)), state_(std::move(state)), isEnabled_(isEnabled) {
  anchor_ = std::make_shared<Anchor>(Anchor{this});
  state_->isEnabled = isEnabled;
  state_->controller = anchor_;
  state_->taps = taps_;
  state_->clock = clock_;
  recoveryTimer_.setInterval(recoveryIntervalMs);
  recoveryTimer_.setTimerType(Qt::CoarseTimer);
  connect(&recoveryTimer_, &QTimer::timeout, this, [this] { recoveryTick(); });
  recoveryTimer_.start();
}

TapTriggerController::~TapTriggerController() {
  // Deliveries already queued for the main thread find nobody from here on.
  anchor_.reset();
  recoveryTimer_.stop();
  if (eventTap_) eventTap_->invalidate();
  // The tap thread may be running the callback right now, and lets go of it there. Wait for both,
  // so that nothing of this controller runs on that thread, or is still queued there, once it is
  // gone: work left behind could otherwise run while the application itself is being torn down.
  platform::EventTapThread::shared().performAndWait([] {});
}

void TapTriggerController::setSuspended(bool suspended) {
  if (suspended == isSuspended_) return;
  isSuspended_ = suspended;
  {
    std::lock_guard guard(state_->lock);
    state_->isSuspended = suspended;
  }
  resetPress();
}

void TapTriggerController::setEnabledState(bool isEnabled) {
  isEnabled_ = isEnabled;
  std::lock_guard guard(state_->lock);
  state_->isEnabled = isEnabled;
}

Status<platform::EventTapError> TapTriggerController::installTap(quint64 mask, std::optional<int> consumableButton,
                                                                 platform::TapCallback callback) {
  auto tap = taps_->createTap(mask, consumableButton, std::move(callback));
  if (!tap) return unexpected(tap.error());
  eventTap_ = *tap;
  {
    std::lock_guard guard(state_->lock);
    state_->tap = eventTap_;
  }
  eventTap_->setEnabled(true);
  return Done{};
}

void TapTriggerController::removeTap() {
  if (eventTap_) {
    eventTap_->invalidate();
    eventTap_.reset();
  }
  std::lock_guard guard(state_->lock);
  state_->tap.reset();
}

bool TapTriggerController::isCurrent(qint64 generation) const {
  std::lock_guard guard(state_->lock);
  return generation == state_->generation && state_->isEnabled && !state_->isSuspended;
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_TapTriggerController.cpp"
