#pragma once

#include <optional>

#include "pellumar/core/trigger/HoldKeyChoice.h"

namespace pellumar {

// What the hold-key watcher remembers between events. Not thread-safe: the watcher calls it
// under the lock of its tap state.
struct HoldKeyEventState {
  bool isPressed = false;
  // Ignore the key until it has been seen released (a hold key chosen while it is held).
  bool suppressUntilRelease = false;
  // The press began while another modifier was held; it is a key combination, not a hold.
  bool pressIsCombination = false;

  void reset(bool suppress) {
    isPressed = false;
    pressIsCombination = false;
    suppressUntilRelease = suppress;
  }
  void cancelPress() {
    isPressed = false;
    pressIsCombination = false;
  }

  // The watcher's decision for one event; updates the record.
  std::optional<HoldKeySignal> signal(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags,
                                      bool isRepeat, bool isSuspended, bool watchesOtherInput);
  // Only the press or release of the key, without combinations or other input.
  std::optional<bool> transition(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags,
                                 bool isRepeat, bool isSuspended);

  friend bool operator==(const HoldKeyEventState&, const HoldKeyEventState&) = default;

 private:
  // True while the suppression lasts (and ends it when the event shows the key released).
  bool stillSuppressed(HoldKeyChoice key, HoldKeyEventType eventType, quint32 eventKeyCode, quint64 flags);
};

}  // namespace pellumar
