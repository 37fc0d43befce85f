#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

#include "pellumar/core/trigger/GlobeKeyAction.h"

namespace pellumar {

// The single modifier key the user holds while speaking. Stored by its raw string.
enum class HoldKeyChoice {
  function,
  leftCommand,
  rightCommand,
  leftOption,
  rightOption,
  leftControl,
  rightControl,
  leftShift,
  rightShift,
};

// What kind of input event a watcher saw, as far as the hold key is concerned.
enum class HoldKeyEventType { flagsChanged, keyDown, keyUp, mouseDown };

// What an event means for the chosen hold key.
enum class HoldKeySignal { press, release, otherInput };

// How a tap locks a hold dictation.
enum class HoldKeyLockStyle { singleTap, doubleTap };

// Key codes and event flags are those of the virtual key codes and the event-flags word that the
// shortcuts use too; the platform's event sources translate their own events into them.
namespace HoldKeyChoices {

inline constexpr quint64 functionFlag = 0x800000;
inline constexpr quint32 capsLockKeyCode = 57;
inline constexpr std::array<quint32, 2> globeKeyCodes{63, 179};

inline constexpr std::array<HoldKeyChoice, 9> allCases{
    HoldKeyChoice::function,    HoldKeyChoice::leftCommand, HoldKeyChoice::rightCommand,
    HoldKeyChoice::leftOption,  HoldKeyChoice::rightOption, HoldKeyChoice::leftControl,
    HoldKeyChoice::rightControl, HoldKeyChoice::leftShift,  HoldKeyChoice::rightShift};
// The keys the settings offer first.
inline constexpr std::array<HoldKeyChoice, 4> recommended{HoldKeyChoice::function, HoldKeyChoice::rightCommand,
                                                          HoldKeyChoice::rightOption, HoldKeyChoice::rightControl};
// The key used when none is stored, or the stored one is unknown. Not Fn: an X11 client never
// sees it (the keyboard handles it itself), so a default of Fn would never start a dictation.
inline constexpr HoldKeyChoice defaultChoice = HoldKeyChoice::rightControl;

QString toString(HoldKeyChoice key);
std::optional<HoldKeyChoice> fromString(const QString& rawValue);
// Nothing for a key code that is no hold key.
std::optional<HoldKeyChoice> fromKeyCode(quint32 keyCode);

QString displayName(HoldKeyChoice key);
quint32 keyCode(HoldKeyChoice key);
std::vector<quint32> recognizedKeyCodes(HoldKeyChoice key);
bool isOwnKeyCode(HoldKeyChoice key, quint32 keyCode);
// The bit that tells this key from the other key of its pair.
quint64 deviceModifierFlag(HoldKeyChoice key);
// The ordinary modifier flag both keys of the pair set.
quint64 independentModifierFlag(HoldKeyChoice key);
// The device bits of both keys of the pair (for Fn, the Fn flag).
quint64 pairMask(HoldKeyChoice key);

bool isPressed(HoldKeyChoice key, quint64 flags);
// Whether the flags show the key down: device bits decide when any of the pair is present,
// otherwise the ordinary flag does.
bool isDown(HoldKeyChoice key, quint64 flags);
bool otherModifiersHeld(HoldKeyChoice key, quint64 flags);

// True when the key went down, false when it went up, nothing when the event changes nothing.
std::optional<bool> pressTransition(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags,
                                    bool currentlyPressed, bool isRepeat);
bool isOtherInput(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags, bool isRepeat);

// The hold key an event shows going down, for picking a new hold key in the settings.
std::optional<HoldKeyChoice> captured(quint32 keyCode, quint64 flags, HoldKeyEventType eventType);

// False only when a hold dictation's key was already released before the microphone opened.
bool shouldOpenMicrophone(bool startedByHold, bool holdKeyPressed);

HoldKeyLockStyle lockStyle(HoldKeyChoice key, std::optional<GlobeKeyAction> globeKeyAction);

}  // namespace HoldKeyChoices

}  // namespace pellumar
