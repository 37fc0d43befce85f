/*
 * Turns one chosen mouse button into press and release callbacks, using an event tap that keeps
 * the button's events from other applications. The tap's callback runs on the event-tap thread,
 * decides under the lock of a shared TapState and queues the result for the main thread, where
 * deliver() checks it again before calling out. Each result carries a generation number;
 * resetPress() raises it, so results queued earlier are dropped. A timer on the main thread
 * installs, re-enables or removes the tap as the permission to use it comes and goes.
 */
#include "pellumar/app/trigger/MouseTriggerController.h"

#include <mutex>

#include "trigger/TriggerEventTypes.h"
#include "pellumar/platform/input/EventTapThread.h"

namespace pellumar::app {

using platform::TappedEvent;
using platform::TappedEventType;
using platform::TapVerdict;

// Queued work holds this weakly and reaches the controller through it; the destructor drops the
// only lasting reference.
struct MouseTriggerController::Anchor {
  MouseTriggerController* controller;
};

// Shared by both threads and kept alive by the tap's callback as well as the controller, so a
// callback still running has valid state.
struct MouseTriggerController::TapState {
  std::mutex lock;
  bool isEnabled = false;
  bool isSuspended = false;
  MouseTrigger trigger;
  bool isPressed = false;
  qint64 generation = 0;
  std::shared_ptr<platform::EventTap> tap;
  std::weak_ptr<Anchor> controller;
  std::shared_ptr<platform::EventTapService> taps;
  TriggerClock clock;

  // On the event-tap thread; consumes every event of the chosen button while the trigger is on.
  TapVerdict handleTapped(const TappedEvent& event) {
    if (event.type == TappedEventType::tapDisabled) {
      std::shared_ptr<platform::EventTap> disabledTap;
      {
        std::lock_guard guard(lock);
        disabledTap = tap;
      }
      // The tap is copied out so that it is enabled with the lock released.
      if (disabledTap && taps->isTrusted()) disabledTap->setEnabled(true);
      onMainThread([weak = controller] {
        if (const auto anchor = weak.lock()) anchor->controller->resetPress();
      });
      return TapVerdict::pass;
    }
    // Taken here so that the callbacks get the time the event was handled, not the later time of
    // delivery.
    const double at = clock();
    std::optional<bool> delivery;
    qint64 deliveryGeneration = 0;
    {
      std::lock_guard guard(lock);
      if (!isEnabled || isSuspended || event.buttonNumber != trigger.buttonNumber) return TapVerdict::pass;
      if (event.type == TappedEventType::otherMouseUp && isPressed) {
        isPressed = false;
        delivery = false;
      } else if (event.type == TappedEventType::otherMouseDown && !isPressed) {
        isPressed = true;
        delivery = true;
      }
      // Read under the same lock as the decision. A press queued at generation 4 is dropped by
      // deliver() if a reset has made it 5 meanwhile.
      deliveryGeneration = generation;
    }
    if (delivery) {
      onMainThread([weak = controller, pressed = *delivery, deliveryGeneration, at] {
        if (const auto anchor = weak.lock()) anchor->controller->deliver(pressed, deliveryGeneration, at);
      });
    }
    // A drag, a repeated down or an up without its down: nobody else gets them either.
    return TapVerdict::consume;
  }
};

MouseTriggerController::MouseTriggerController(bool isEnabled, MouseTrigger trigger,
                                               std::shared_ptr<platform::EventTapService> taps, TriggerClock clock,
                                               QObject* parent)
    : QObject(parent), taps_(std::move(taps)), clock_(std::move(clock)), isEnabled_(isEnabled), trigger_(trigger) {
  anchor_ = std::make_shared<Anchor>(Anchor{this});
  tapState_ = std::make_shared<TapState>();
  // Filled in without the lock, as no tap exists yet; installTapIfNeeded() must come after this,
  // since events may arrive as soon as the tap is enabled.
  tapState_->isEnabled = isEnabled;
  tapState_->trigger = trigger;
  tapState_->controller = anchor_;
  tapState_->taps = taps_;
  tapState_->clock = clock_;
  installTapIfNeeded();
  recoveryTimer_.setInterval(recoveryIntervalMs);
  recoveryTimer_.setTimerType(Qt::CoarseTimer);
  connect(&recoveryTimer_, &QTimer::timeout, this, &MouseTriggerController::recoveryTick);
  recoveryTimer_.start();
}

MouseTriggerController::~MouseTriggerController() {
  // Deliveries already queued for the main thread find nobody from here on.
  anchor_.reset();
  recoveryTimer_.stop();
  if (eventTap_) eventTap_->invalidate();
  // The tap thread may be running the callback right now, and lets go of it there. Wait for both,
  // so that nothing of this controller runs on that thread, or is still queued there, once it is
  // gone: work left behind could otherwise run while the application itself is being torn down.
  platform::EventTapThread::shared().performAndWait([] {});
}

void MouseTriggerController::update(bool isEnabled, MouseTrigger trigger) {
  resetPress();
  isEnabled_ = isEnabled;
  trigger_ = trigger;
  {
    std::lock_guard guard(tapState_->lock);
    tapState_->isEnabled = isEnabled;
    tapState_->trigger = trigger;
  }
  // The old tap has to go first: installTapIfNeeded() does nothing while one exists, and a tap is
  // bound to the button number it was created with.
  removeTap();
  installTapIfNeeded();
}

void MouseTriggerController::setSuspended(bool suspended) {
  if (suspended == isSuspended_) return;
  isSuspended_ = suspended;
  {
    // When suspending, the flag is set before the reset, so the tap thread cannot start a new
    // press after it.
    std::lock_guard guard(tapState_->lock);
    tapState_->isSuspended = suspended;
  }
  resetPress();
}

void MouseTriggerController::installTapIfNeeded() {
  if (!isEnabled_ || eventTap_ || !taps_->isTrusted()) return;
  auto state = tapState_;
  auto tap = taps_->createTap(platform::EventMasks::mouseButtons, trigger_.buttonNumber,
                              [state](const TappedEvent& event) { return state->handleTapped(event); });
  // A failure leaves eventTap_ empty, and the recovery timer tries again while the permission
  // holds.
  if (!tap) return;
  eventTap_ = *tap;
  {
    // Stored before enabling, so the callback can find the tap if the system disables it.
    std::lock_guard guard(tapState_->lock);
    tapState_->tap = eventTap_;
  }
  eventTap_->setEnabled(true);
}

void MouseTriggerController::removeTap() {
  if (eventTap_) {
    eventTap_->invalidate();
    eventTap_.reset();
  }
  std::lock_guard guard(tapState_->lock);
  tapState_->tap.reset();
}

void MouseTriggerController::resetPress() {
  bool wasPressed = false;
  {
    std::lock_guard guard(tapState_->lock);
    ++tapState_->generation;
    wasPressed = tapState_->isPressed;
    tapState_->isPressed = false;
  }
  // Called with the lock released: the mutex is not recursive, and a callback that calls
  // setSuspended() would otherwise deadlock.
  if (wasPressed && onCancel) onCancel();
}

void MouseTriggerController::deliver(bool pressed, qint64 generation, double at) {
  {
    std::lock_guard guard(tapState_->lock);
    if (generation != tapState_->generation || !tapState_->isEnabled || tapState_->isSuspended) return;
  }
  if (pressed) {
    if (onPress) onPress(at);
  } else if (onRelease) {
    onRelease(at);
  }
}

void MouseTriggerController::recoveryTick() {
  if (!isEnabled_) return;
  const bool trusted = taps_->isTrusted();
  if (trusted && eventTap_) {
    if (!eventTap_->isEnabled()) {
      resetPress();
      eventTap_->setEnabled(true);
    }
  } else if (trusted) {
    installTapIfNeeded();
  } else if (eventTap_) {
    // The permission is gone: a held press is cancelled and the tap removed, so that a later tick
    // can create a new one.
    resetPress();
    removeTap();
  }
}

}  // namespace pellumar::app
