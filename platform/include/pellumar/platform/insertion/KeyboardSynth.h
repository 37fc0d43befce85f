#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/trigger/HotKeyModifiers.h"

namespace pellumar::platform {

// Modifier flags of synthetic key events and of the keys held down now: the event flags the
// shortcuts use.
namespace KeyFlags {
inline constexpr quint32 shift = HotKeyModifiers::shiftFlag;
inline constexpr quint32 control = HotKeyModifiers::controlFlag;
inline constexpr quint32 option = HotKeyModifiers::optionFlag;
inline constexpr quint32 command = HotKeyModifiers::commandFlag;
}  // namespace KeyFlags

// Virtual key codes of the modifier keys.
namespace ModifierKeyCodes {
inline constexpr quint16 shift = 56;
inline constexpr quint16 option = 58;
inline constexpr quint16 control = 59;
}  // namespace ModifierKeyCodes

// One synthetic key event. Key codes are the virtual key codes of stored shortcuts.
struct SyntheticKeyEvent {
  quint16 keyCode = 0;
  bool down = true;
  quint32 flags = 0;
  friend bool operator==(const SyntheticKeyEvent&, const SyntheticKeyEvent&) = default;
};

// Synthetic keyboard input into whichever window has the focus. Events this process posts are
// noted as its own first, so that its shortcuts and hold key do not take them as the user's.
// One thread at a time (the inserter's typing thread).
class KeyboardSynth {
 public:
  virtual ~KeyboardSynth() = default;

  // Why no synthetic input can be posted (no X11 display, no XTest), or nothing.
  virtual std::optional<QString> unavailableReason() const = 0;
  // Whether another program keeps the keyboard to itself (a secure entry).
  virtual bool isSecureInputEnabled() = 0;
  // The modifiers the user holds down now that would join the keys posted here (KeyFlags);
  // nothing when the desktop merges the user's keys with ours and does not say which are down.
  virtual std::optional<quint32> heldModifiers() = 0;
  // Posts the events in order; posts none and answers false when any key has no key here.
  virtual bool post(const std::vector<SyntheticKeyEvent>& events) = 0;
  // Types one user-perceived character that has no key on the layout; false when it can't.
  virtual bool postCharacter(const QString& character) = 0;
  // After a run of `postCharacter`: gives back what was borrowed for it, once the focused
  // window had time to read the keys.
  virtual void finishCharacters() = 0;
};

// XTest on the X11 display; a synth that says why when there is none.
std::unique_ptr<KeyboardSynth> makeKeyboardSynth();

}  // namespace pellumar::platform
