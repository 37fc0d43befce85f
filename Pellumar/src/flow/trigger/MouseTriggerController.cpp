/*
 * Turns the down and up of one mouse button into pressed, released and cancelled signals. The tap
 * callback decides on the event-tap thread under the state's lock, then queues a delivery stamped
 * with the current generation; on the main thread deliver drops it if the generation has moved on,
 * otherwise emits the signal. resetPress is what moves the generation on, so it comes first
 * wherever the button, the tap or the permission changes.
 */
#include "flow/trigger/MouseTriggerController.h"

#include <mutex>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(mouseTriggerLog, "MouseTrigger")

namespace pellumar::app {

using platform::TappedEvent;
using platform::TappedEventType;
using platform::TapVerdict;

struct MouseTriggerController::ButtonTapState final : TapState {
  MouseTrigger trigger;
  bool isPressed = false;

  // On the event-tap thread; consumes every event of the chosen button while the trigger is on.
  TapVerdict handleTapped(const TappedEvent& event) {
    // While the tap was off, the button's up may have gone by unseen, so a press can't be trusted
    // to end: it is thrown away on the main thread.
    if (event.type == TappedEventType::tapDisabled) {
      reenableDisabledTap();
      toController([](TapTriggerController& controller) { static_cast<MouseTriggerController&>(controller).resetPress(); });
      return TapVerdict::pass;
    }
    // Taken here, not on delivery, so a busy main thread doesn't distort the hold: a down at 10.0
    // and an up at 10.3 stay 0.3 s apart however late they arrive.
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
      // Read under the same lock as the change to isPressed, so a reset that follows makes exactly
      // this delivery stale.
      deliveryGeneration = generation;
    }
    if (delivery) {
      toController([pressed = *delivery, deliveryGeneration, at](TapTriggerController& controller) {
        static_cast<MouseTriggerController&>(controller).deliver(pressed, deliveryGeneration, at);
      });
    }
    // A drag, a repeated down or an up without its down: nobody else gets them either.
    return TapVerdict::consume;
  }
};

MouseTriggerController::MouseTriggerController(bool isEnabled, MouseTrigger trigger,
                                               std::shared_ptr<platform::EventTapService> taps, TriggerClock clock,
                                               QObject* parent)
    : TapTriggerController(isEnabled, std::make_shared<ButtonTapState>(), std::move(taps), std::move(clock), parent),
      trigger_(trigger) {
  // Needs no lock: no tap exists yet, so no callback can read the state.
  buttonState().trigger = trigger;
  installTapIfNeeded();
}

MouseTriggerController::ButtonTapState& MouseTriggerController::buttonState() const {
  return static_cast<ButtonTapState&>(*state_);
}

void MouseTriggerController::update(bool isEnabled, MouseTrigger trigger) {
  // Ends a press of the old button first; once the trigger has changed, that button's up no longer
  // matches and would not end it.
  resetPress();
  trigger_ = trigger;
  {
    auto& state = buttonState();
    std::lock_guard guard(state.lock);
    state.trigger = trigger;
  }
  setEnabledState(isEnabled);
  removeTap();
  installTapIfNeeded();
}

void MouseTriggerController::installTapIfNeeded() {
  if (!isEnabled() || eventTap_ || !taps_->isTrusted()) return;
  // The callback shares ownership of the state and does not touch the controller, so a callback
  // still running finds its state alive.
  auto state = std::static_pointer_cast<ButtonTapState>(state_);
  const auto installed = installTap(platform::EventMasks::mouseButtons, trigger_.buttonNumber,
                                    [state](const TappedEvent& event) { return state->handleTapped(event); });
  // The recovery tick tries again; until then the button does nothing, so say why.
  if (!installed) qCWarning(mouseTriggerLog, "No event tap for the mouse trigger: %s", qPrintable(installed.error().message));
}

void MouseTriggerController::resetPress() {
  bool wasPressed = false;
  {
    auto& state = buttonState();
    std::lock_guard guard(state.lock);
    ++state.generation;
    wasPressed = state.isPressed;
    state.isPressed = false;
  }
  // Emitted after the lock is released, because a slot that calls setSuspended would lock the same
  // mutex again. The down may still be queued and now stale, so cancelled can come without a
  // pressed before it.
  if (wasPressed) emit cancelled();
}

void MouseTriggerController::deliver(bool pressed, qint64 generation, double at) {
  // A down queued at generation 4 is dropped here if resetPress has since made it 5.
  if (!isCurrent(generation)) return;
  if (pressed) {
    emit this->pressed(at);
  } else {
    emit released(at);
  }
}

void MouseTriggerController::recoveryTick() {
  if (!isEnabled()) return;
  const bool trusted = taps_->isTrusted();
  // With permission, a tap that was switched off is revived and a missing one is made; without it,
  // an existing tap is removed and its press cancelled.
  if (trusted && eventTap_) {
    if (!eventTap_->isEnabled()) {
      resetPress();
      eventTap_->setEnabled(true);
    }
  } else if (trusted) {
    installTapIfNeeded();
  } else if (eventTap_) {
    resetPress();
    removeTap();
  }
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_MouseTriggerController.cpp"
