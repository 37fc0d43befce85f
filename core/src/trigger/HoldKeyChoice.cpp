/*
 * Maps each hold key to its key codes and modifier bits, and turns raw keyboard events into
 * decisions about that key. The table lookups feed isDown, through which pressTransition,
 * isOtherInput and captured read an event's flags. Nothing here keeps state between calls, so
 * pressTransition reports a change only against the pressed state its caller passes in. Further
 * functions tell whether a press is part of a combination, whether the microphone may open and how
 * a tap locks.
 */
#include "pellumar/core/trigger/HoldKeyChoice.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>
#include <algorithm>

namespace pellumar::HoldKeyChoices {

namespace {

constexpr auto rawValues = makeEnumTable<HoldKeyChoice>({
    {HoldKeyChoice::function, "function"},
    {HoldKeyChoice::leftCommand, "leftCommand"},
    {HoldKeyChoice::rightCommand, "rightCommand"},
    {HoldKeyChoice::leftOption, "leftOption"},
    {HoldKeyChoice::rightOption, "rightOption"},
    {HoldKeyChoice::leftControl, "leftControl"},
    {HoldKeyChoice::rightControl, "rightControl"},
    {HoldKeyChoice::leftShift, "leftShift"},
    {HoldKeyChoice::rightShift, "rightShift"},
});

// deviceFlag belongs to one side alone, independentFlag is shared by left and right, and pairMask
// joins both sides' device bits, as in 0x8 | 0x10 = 0x18 for Super. Fn has no sides, so its three
// values are equal.
struct KeyFacts {
  HoldKeyChoice key;
  const char* displayName;
  quint32 keyCode;
  quint64 deviceFlag;
  quint64 independentFlag;
  quint64 pairMask;
};

// Rows must follow the numeric order of the enum, because factsOf uses the cast key as the index.
constexpr KeyFacts facts[] = {
    {HoldKeyChoice::function, QT_TRANSLATE_NOOP("HoldKeyChoice", "Fn"), 63, 0x800000, 0x800000, 0x800000},
    {HoldKeyChoice::leftCommand, QT_TRANSLATE_NOOP("HoldKeyChoice", "Left Super"), 55, 0x8, 0x100000, 0x18},
    {HoldKeyChoice::rightCommand, QT_TRANSLATE_NOOP("HoldKeyChoice", "Right Super"), 54, 0x10, 0x100000, 0x18},
    {HoldKeyChoice::leftOption, QT_TRANSLATE_NOOP("HoldKeyChoice", "Left Alt"), 58, 0x20, 0x80000, 0x60},
    {HoldKeyChoice::rightOption, QT_TRANSLATE_NOOP("HoldKeyChoice", "Right Alt"), 61, 0x40, 0x80000, 0x60},
    {HoldKeyChoice::leftControl, QT_TRANSLATE_NOOP("HoldKeyChoice", "Left Control"), 59, 0x1, 0x40000, 0x2001},
    {HoldKeyChoice::rightControl, QT_TRANSLATE_NOOP("HoldKeyChoice", "Right Control"), 62, 0x2000, 0x40000, 0x2001},
    {HoldKeyChoice::leftShift, QT_TRANSLATE_NOOP("HoldKeyChoice", "Left Shift"), 56, 0x2, 0x20000, 0x6},
    {HoldKeyChoice::rightShift, QT_TRANSLATE_NOOP("HoldKeyChoice", "Right Shift"), 60, 0x4, 0x20000, 0x6},
};

const KeyFacts& factsOf(HoldKeyChoice key) { return facts[static_cast<int>(key)]; }

// The four ordinary modifiers with the device bits of their left and right keys, in the order
// the combination check looks at them.
struct ModifierPair {
  quint64 independentFlag;
  HoldKeyChoice left;
  HoldKeyChoice right;
};
constexpr ModifierPair modifierPairs[] = {
    {0x100000, HoldKeyChoice::leftCommand, HoldKeyChoice::rightCommand},
    {0x80000, HoldKeyChoice::leftOption, HoldKeyChoice::rightOption},
    {0x40000, HoldKeyChoice::leftControl, HoldKeyChoice::rightControl},
    {0x20000, HoldKeyChoice::leftShift, HoldKeyChoice::rightShift},
};

}  // namespace

QString toString(HoldKeyChoice key) { return rawValues.toString(key); }

std::optional<HoldKeyChoice> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

std::optional<HoldKeyChoice> fromKeyCode(quint32 code) {
  // Fn answers to 179 as well as to the 63 in its table row.
  if (code == 179) return HoldKeyChoice::function;
  for (const auto& fact : facts) {
    if (fact.keyCode == code) return fact.key;
  }
  return std::nullopt;
}

// The table holds source text marked for extraction, so the lookup at each call follows the
// translator installed at that time.
QString displayName(HoldKeyChoice key) { return QCoreApplication::translate("HoldKeyChoice", factsOf(key).displayName); }
quint32 keyCode(HoldKeyChoice key) { return factsOf(key).keyCode; }

std::vector<quint32> recognizedKeyCodes(HoldKeyChoice key) {
  if (key == HoldKeyChoice::function) return {globeKeyCodes.begin(), globeKeyCodes.end()};
  return {factsOf(key).keyCode};
}

bool isOwnKeyCode(HoldKeyChoice key, quint32 code) {
  if (key == HoldKeyChoice::function) return std::find(globeKeyCodes.begin(), globeKeyCodes.end(), code) != globeKeyCodes.end();
  return code == factsOf(key).keyCode;
}

quint64 deviceModifierFlag(HoldKeyChoice key) { return factsOf(key).deviceFlag; }
quint64 independentModifierFlag(HoldKeyChoice key) { return factsOf(key).independentFlag; }
quint64 pairMask(HoldKeyChoice key) { return factsOf(key).pairMask; }

bool isPressed(HoldKeyChoice key, quint64 flags) { return (flags & deviceModifierFlag(key)) != 0; }

// Device bits decide when either side of the pair reports one; otherwise the shared bit has to do.
// For left Super, flags 0x100010 give false because only the right side's 0x10 is set, while
// 0x100000 alone gives true for either side.
bool isDown(HoldKeyChoice key, quint64 flags) {
  if (flags & pairMask(key)) return (flags & deviceModifierFlag(key)) != 0;
  return (flags & independentModifierFlag(key)) != 0;
}

// Fn belongs to no pair, so with Fn as the hold key each of the four modifiers counts as another.
// For a sided key its own shared bit proves nothing, so the opposite device bit is tested: left
// Super with 0x100018 is a combination, with 0x100008 it is not. A held Fn is not looked at.
bool otherModifiersHeld(HoldKeyChoice key, quint64 flags) {
  for (const auto& pair : modifierPairs) {
    if (!(flags & pair.independentFlag)) continue;
    if (key != pair.left && key != pair.right) return true;
    const auto other = key == pair.left ? pair.right : pair.left;
    if (flags & deviceModifierFlag(other)) return true;
  }
  return false;
}

// Gives true for a new press, false for a new release and nothing when the event leaves the state
// as it was or says nothing about the key.
std::optional<bool> pressTransition(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags,
                                    bool currentlyPressed, bool isRepeat) {
  std::optional<bool> next;
  switch (eventType) {
    case HoldKeyEventType::mouseDown:
      return std::nullopt;
    case HoldKeyEventType::keyDown:
    case HoldKeyEventType::keyUp:
      // Auto-repeat must not count as a fresh press.
      if (isRepeat || !isOwnKeyCode(key, eventKeyCode)) return std::nullopt;
      next = eventType == HoldKeyEventType::keyDown;
      break;
    case HoldKeyEventType::flagsChanged:
      if (isOwnKeyCode(key, eventKeyCode)) {
        next = isDown(key, flags);
      } else if (key == HoldKeyChoice::function) {
        if (eventKeyCode != 0) return std::nullopt;
        next = (flags & functionFlag) != 0;
      } else if (eventKeyCode != 0) {
        // Another key's modifier change that shows this key's modifier gone means it was released.
        if (!(currentlyPressed && !(flags & independentModifierFlag(key)))) return std::nullopt;
        next = false;
      } else {
        // With key code 0 the event names no key, so a press needs a device bit from the pair. The
        // shared bit alone could come from either side and is ignored unless the key is already
        // held, when the event may still show its release.
        if (!((flags & pairMask(key)) || currentlyPressed)) return std::nullopt;
        next = isDown(key, flags);
      }
      break;
  }
  // Several events can describe one physical press, so a repeated state is dropped here and
  // callers see each change once.
  if (!next || *next == currentlyPressed) return std::nullopt;
  return next;
}

// Tells whether an event is input from something other than the hold key. Releases and
// auto-repeats do not count, nor does a modifier change whose code is not in the table, apart from
// Caps Lock.
bool isOtherInput(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags, bool isRepeat) {
  switch (eventType) {
    case HoldKeyEventType::keyUp:
      return false;
    case HoldKeyEventType::mouseDown:
      return true;
    case HoldKeyEventType::keyDown:
      return !isRepeat && !isOwnKeyCode(key, eventKeyCode);
    case HoldKeyEventType::flagsChanged: {
      if (isOwnKeyCode(key, eventKeyCode)) return false;
      // Caps Lock has no table row, so it is tested before the lookup, and its change counts
      // whichever way it switches.
      if (eventKeyCode == capsLockKeyCode) return true;
      const auto other = fromKeyCode(eventKeyCode);
      if (!other || *other == key) return false;
      // Pressing another modifier counts, releasing it does not.
      return isDown(*other, flags);
    }
  }
  return false;
}

// Picks the key a user presses when choosing a hold key; releases and mouse clicks choose nothing.
std::optional<HoldKeyChoice> captured(quint32 code, quint64 flags, HoldKeyEventType eventType) {
  auto key = fromKeyCode(code);
  if (!key) {
    if (code == 0 && (flags & functionFlag)) {
      key = HoldKeyChoice::function;
    } else {
      return std::nullopt;
    }
  }
  switch (eventType) {
    case HoldKeyEventType::mouseDown:
      return std::nullopt;
    case HoldKeyEventType::keyDown:
      return isOwnKeyCode(*key, code) ? key : std::nullopt;
    case HoldKeyEventType::keyUp:
      return std::nullopt;
    case HoldKeyEventType::flagsChanged:
      // A change of the key's own flags also arrives on release, so the key must read as down to
      // be chosen.
      if (isOwnKeyCode(*key, code)) return isDown(*key, flags) ? key : std::nullopt;
      return key;  // key code 0 with the Fn flag
  }
  return std::nullopt;
}

// False only when a hold started the recording and the key is already up again, so a hold that
// ended early does not open the microphone.
bool shouldOpenMicrophone(bool startedByHold, bool holdKeyPressed) { return !(startedByHold && !holdKeyPressed); }

HoldKeyLockStyle lockStyle(HoldKeyChoice key, std::optional<GlobeKeyAction> globeKeyAction) {
  switch (key) {
    case HoldKeyChoice::rightCommand:
    case HoldKeyChoice::rightOption:
    case HoldKeyChoice::rightControl:
      return HoldKeyLockStyle::singleTap;
    // An unknown globe key setting compares unequal to nothing, so it also gets the double tap.
    case HoldKeyChoice::function:
      // A tap of Fn that the system uses for something else must not lock on its own.
      return globeKeyAction == GlobeKeyAction::nothing ? HoldKeyLockStyle::singleTap : HoldKeyLockStyle::doubleTap;
    default:
      return HoldKeyLockStyle::doubleTap;
  }
}

}  // namespace pellumar::HoldKeyChoices
