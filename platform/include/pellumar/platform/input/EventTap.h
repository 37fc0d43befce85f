#pragma once

#include <QPoint>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/input/EventTapError.h"

namespace pellumar::platform {

// Input events as a tap sees them, in the virtual key codes and event flags the stored shortcuts
// and the hold key use. The numbers are the bit positions in a tap's event mask.
enum class TappedEventType {
  leftMouseDown = 1,
  rightMouseDown = 3,
  keyDown = 10,
  keyUp = 11,
  flagsChanged = 12,
  otherMouseDown = 25,
  otherMouseUp = 26,
  otherMouseDragged = 27,
  // Not an input event: the tap stopped working (its connection to the display was lost) and is
  // disabled until it is enabled again.
  tapDisabled = 63,
};

constexpr quint64 eventMaskBit(TappedEventType type) { return quint64{1} << static_cast<int>(type); }

namespace EventMasks {
// Key down, key up, modifier changes and the mouse downs that count as other input.
inline constexpr quint64 holdKey = 0x2001C0A;
// Down, drag and up of the buttons other than left and right.
inline constexpr quint64 mouseButtons = 0xE000000;
}  // namespace EventMasks

struct TappedEvent {
  TappedEventType type = TappedEventType::keyDown;
  quint32 keyCode = 0;
  quint64 flags = 0;
  bool isRepeat = false;
  // Mouse buttons counted from 0 (left), 1 (right), 2 (middle), 3 and 4 (back, forward).
  int buttonNumber = 0;
  // Where the pointer was on the desktop at a mouse down, in the display's own pixels; absent when
  // the tap could not tell.
  std::optional<QPoint> location;
  // Events this process posted itself (typed text), which must never count as the user's input.
  bool postedByThisProcess = false;
};

enum class TapVerdict { pass, consume };

// Runs on the event-tap thread for every event of the tap's mask. Only the events of a tap's
// consumable button can be consumed; every other verdict is ignored.
using TapCallback = std::function<TapVerdict(const TappedEvent&)>;

// A live tap. Its callback runs on the event-tap thread until the tap is invalidated.
class EventTap {
 public:
  virtual ~EventTap() = default;
  virtual bool isEnabled() const = 0;
  // Enabling a tap that stopped working makes it work again when the desktop allows.
  virtual void setEnabled(bool enabled) = 0;
  // Stops the tap for good; the callback is released on the event-tap thread.
  virtual void invalidate() = 0;
};

// Creates taps on the event-tap thread. `isTrusted` says whether the process may watch the
// input of other applications at all (under X11: a display with the input extension is reachable).
class EventTapService {
 public:
  virtual ~EventTapService() = default;
  virtual bool isTrusted() = 0;
  // A disabled tap for the mask. With a consumable button the tap sees that button's down, drag
  // and up events before any other application and may take them away (the desktop then sends
  // them nowhere else). The error says why no tap could be made.
  virtual Expected<std::shared_ptr<EventTap>, EventTapError> createTap(quint64 mask, std::optional<int> consumableButton,
                                                                       TapCallback callback) = 0;
};

std::shared_ptr<EventTapService> makeEventTapService();

}  // namespace pellumar::platform
