/*
 * Keeps the pressed state of one hold key between events and turns each event into a press,
 * release or other-input signal, or into a bare pressed change. Both entry points first pass the
 * event through the suppression check, then stop if suspended, and only then ask pressTransition,
 * storing its answer for the next event.
 */
#include "pellumar/core/trigger/HoldKeyEventState.h"

namespace pellumar {

using namespace HoldKeyChoices;

bool HoldKeyEventState::stillSuppressed(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode,
                                        quint64 flags) {
  if (!suppressUntilRelease) return false;
  bool released = false;
  // Only evidence that the key is up ends the suppression. For a sided key, another key's change
  // is enough once the shared modifier bit is gone; for Fn it is not.
  if (eventType == HoldKeyEventType::keyUp) {
    released = isOwnKeyCode(key, eventKeyCode);
  } else if (eventType == HoldKeyEventType::flagsChanged) {
    if (isOwnKeyCode(key, eventKeyCode) || eventKeyCode == 0) {
      released = !isDown(key, flags);
    } else if (key != HoldKeyChoice::function) {
      released = !(flags & independentModifierFlag(key));
    }
  }
  if (released) suppressUntilRelease = false;
  // The event that ends the suppression is swallowed too, so no release is reported for a press
  // that was never signalled.
  return true;
}

std::optional<HoldKeySignal> HoldKeyEventState::signal(HoldKeyChoice key, HoldKeyEventType eventType,
                                                       quint32 eventKeyCode, quint64 flags, bool isRepeat,
                                                       bool isSuspended, bool watchesOtherInput) {
  if (stillSuppressed(key, eventType, eventKeyCode, flags)) return std::nullopt;
  if (isSuspended) return std::nullopt;
  const bool wasPressed = isPressed;
  if (const auto next = pressTransition(key, eventType, eventKeyCode, flags, wasPressed, isRepeat)) {
    if (*next) {
      isPressed = true;
      // A press made with other modifiers held is remembered but stays silent through its release,
      // and other input during it is not reported either.
      pressIsCombination = otherModifiersHeld(key, flags);
      if (pressIsCombination) return std::nullopt;
      return HoldKeySignal::press;
    }
    isPressed = false;
    const bool wasCombination = pressIsCombination;
    pressIsCombination = false;
    if (wasCombination) return std::nullopt;
    return HoldKeySignal::release;
  }
  if (pressIsCombination) return std::nullopt;
  // With the key up, other input matters only to callers that asked to watch it.
  if (!wasPressed && !watchesOtherInput) return std::nullopt;
  if (isOtherInput(key, eventType, eventKeyCode, flags, isRepeat)) return HoldKeySignal::otherInput;
  return std::nullopt;
}

// Unlike signal, this reports combinations as ordinary presses and leaves pressIsCombination
// untouched.
std::optional<bool> HoldKeyEventState::transition(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode,
                                                  quint64 flags, bool isRepeat, bool isSuspended) {
  if (stillSuppressed(key, eventType, eventKeyCode, flags)) return std::nullopt;
  if (isSuspended) return std::nullopt;
  const auto next = pressTransition(key, eventType, eventKeyCode, flags, isPressed, isRepeat);
  if (next) isPressed = *next;
  return next;
}

}  // namespace pellumar
