#include <QLoggingCategory>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "wayland/WaylandTriggers.h"
#include "x11/X11Display.h"
#include "x11/X11KeyTable.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/EventTapDiagnostics.h"
#include "pellumar/platform/input/EventTapThread.h"
#include "pellumar/platform/input/OwnSyntheticInput.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

PELLUMAR_LOG_CATEGORY(eventTapLog, "EventTaps")

namespace pellumar::platform {

namespace {

std::mutex liveWindowsMutex;
std::set<unsigned long> liveWindows;

// A key that is not in the key table: no hold key, no shortcut key, but still other input.
constexpr quint32 unknownKeyCode = 0xFFFF;

bool hasInputExtension(Display* display, int* opcode) {
  int event = 0, error = 0;
  if (!XQueryExtension(display, "XInputExtension", opcode, &event, &error)) return false;
  // Raw events reach us during other clients' grabs from version 2.1 on.
  int major = 2, minor = 2;
  return XIQueryVersion(display, &major, &minor) == Success && (major > 2 || (major == 2 && minor >= 1));
}

// One tap: a connection of its own on the event-tap thread that receives the raw input events
// of the whole display and, for a consumable button, holds a grab that lets it see that button
// first. Everything but `enabled_` is touched on the event-tap thread only.
class X11EventTap final : public EventTap, public std::enable_shared_from_this<X11EventTap> {
 public:
  X11EventTap(quint64 mask, std::optional<int> consumableButton, TapCallback callback)
      : mask_(mask), consumableButton_(consumableButton), callback_(std::move(callback)) {}

  ~X11EventTap() override { close(); }

  // On the event-tap thread.
  std::optional<EventTapError> open() {
    auto connection = x11::Connection::open();
    if (!connection) return EventTapError::noDisplay(connection.error());
    connection_.reset(*connection);
    Display* display = connection_->display();
    if (!hasInputExtension(display, &xiOpcode_)) {
      connection_.reset();
      return EventTapError::noInputExtension();
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (mask_ & (eventMaskBit(TappedEventType::keyDown) | eventMaskBit(TappedEventType::keyUp) |
                 eventMaskBit(TappedEventType::flagsChanged))) {
      XISetMask(bits.data(), XI_RawKeyPress);
      XISetMask(bits.data(), XI_RawKeyRelease);
    }
    if (mask_ & (eventMaskBit(TappedEventType::leftMouseDown) | eventMaskBit(TappedEventType::rightMouseDown) |
                 eventMaskBit(TappedEventType::otherMouseDown) | eventMaskBit(TappedEventType::otherMouseUp))) {
      XISetMask(bits.data(), XI_RawButtonPress);
      XISetMask(bits.data(), XI_RawButtonRelease);
    }
    XIEventMask eventMask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    x11::ErrorTrap trap(display);
    XISelectEvents(display, connection_->root(), &eventMask, 1);
    if (consumableButton_) {
      grabbedXButton_ = x11::xButtonForButtonNumber(*consumableButton_);
      // Synchronous: the pointer waits for our verdict on each press, so a press we don't want
      // can be replayed to the application under the pointer as if we had never seen it. No
      // motion: the pointer would wait for us on every move while the button is held.
      XGrabButton(display, grabbedXButton_, AnyModifier, connection_->root(), False,
                  ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, None, None);
    }
    if (!trap.sync().empty()) {
      connection_.reset();
      return EventTapError::buttonTaken(consumableButton_.value_or(0));
    }
    seedHeldModifiers();
    identityWindow_ = XCreateWindow(display, connection_->root(), -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                    CopyFromParent, 0, nullptr);
    XFlush(display);
    {
      std::lock_guard lock(liveWindowsMutex);
      liveWindows.insert(identityWindow_);
    }
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readEvents(); });
    return std::nullopt;
  }

  bool isEnabled() const override { return enabled_.load(); }

  void setEnabled(bool enabled) override {
    auto self = shared_from_this();
    EventTapThread::shared().perform([self, enabled] {
      if (self->invalidated_) return;
      if (enabled && !self->connection_) {
        if (const auto problem = self->open()) {
          qCWarning(eventTapLog, "The event tap could not be re-created: %s", qPrintable(problem->message));
          return;
        }
      }
      self->enabled_ = enabled;
    });
  }

  void invalidate() override {
    auto self = shared_from_this();
    enabled_ = false;
    EventTapThread::shared().perform([self] {
      self->invalidated_ = true;
      self->close();
      self->callback_ = nullptr;  // released here, on the event-tap thread
    });
  }

 private:
  void close() {
    if (identityWindow_) {
      std::lock_guard lock(liveWindowsMutex);
      liveWindows.erase(identityWindow_);
      identityWindow_ = 0;
    }
    notifier_.reset();
    connection_.reset();
    heldModifiers_.fill(false);
    downKeys_.fill(false);
  }

  void seedHeldModifiers() {
    char keys[32] = {};
    XQueryKeymap(connection_->display(), keys);
    for (int code = 8; code < 256; ++code) {
      if (!(keys[code / 8] & (1 << (code % 8)))) continue;
      if (isModifier(keyCodeOf(code))) heldModifiers_[code] = true;
    }
  }

  quint32 keyCodeOf(int xKey) {
    auto& cached = keyCodes_[xKey];
    if (cached == 0) {
      const KeySym sym = XkbKeycodeToKeysym(connection_->display(), static_cast<KeyCode>(xKey), 0, 0);
      cached = x11::keyCodeForKeysym(sym).value_or(unknownKeyCode) + 1;
    }
    return cached - 1;
  }

  static bool isModifier(quint32 keyCode) {
    return HoldKeyChoices::fromKeyCode(keyCode).has_value() || keyCode == HoldKeyChoices::capsLockKeyCode;
  }

  // Raw events carry no position: where the pointer is now, a moment after the press.
  std::optional<QPoint> pointerLocation() {
    Display* display = connection_->display();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(display, connection_->root(), &root, &child, &rootX, &rootY, &windowX, &windowY, &buttons)) {
      return std::nullopt;
    }
    return QPoint(rootX, rootY);
  }

  // The event flags the held modifier keys make, each with its side's device bit.
  quint64 currentFlags() {
    quint64 flags = 0;
    for (int code = 8; code < 256; ++code) {
      if (!heldModifiers_[code]) continue;
      if (const auto key = HoldKeyChoices::fromKeyCode(keyCodeOf(code))) {
        flags |= HoldKeyChoices::deviceModifierFlag(*key) | HoldKeyChoices::independentModifierFlag(*key);
      }
    }
    return flags;
  }

  void readEvents() {
    Display* display = connection_->display();
    while (connection_ && !connection_->checkClosedByServer() && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == GenericEvent && event.xcookie.extension == xiOpcode_ && XGetEventData(display, &event.xcookie)) {
        handleRaw(event.xcookie.evtype, static_cast<const XIRawEvent*>(event.xcookie.data));
        XFreeEventData(display, &event.xcookie);
      } else if (event.type == ButtonPress || event.type == ButtonRelease || event.type == MotionNotify) {
        handleGrabbed(event);
      }
    }
    if (connection_ && connection_->isLost()) {
      qCWarning(eventTapLog, "An event tap lost its connection to the X server");
      close();
      enabled_ = false;
      TappedEvent disabled;
      disabled.type = TappedEventType::tapDisabled;
      if (callback_) callback_(disabled);
    }
  }

  void deliver(const TappedEvent& event) {
    if (!enabled_ || !callback_ || !(mask_ & eventMaskBit(event.type))) return;
    callback_(event);
  }

  void handleRaw(int type, const XIRawEvent* raw) {
    TappedEvent event;
    const int xKey = raw->detail;
    switch (type) {
      case XI_RawKeyPress:
      case XI_RawKeyRelease: {
        if (xKey < 0 || xKey > 255) return;
        const bool press = type == XI_RawKeyPress;
        event.keyCode = keyCodeOf(xKey);
        event.postedByThisProcess = OwnSyntheticInput::take(this, OwnSyntheticInput::Kind::key, xKey, press);
        if (isModifier(event.keyCode)) {
          if (press && heldModifiers_[xKey]) return;  // a modifier held down changes nothing
          heldModifiers_[xKey] = press;
          event.type = TappedEventType::flagsChanged;
        } else {
          event.isRepeat = press && downKeys_[xKey];
          downKeys_[xKey] = press;
          event.type = press ? TappedEventType::keyDown : TappedEventType::keyUp;
        }
        event.flags = currentFlags();
        break;
      }
      case XI_RawButtonPress:
      case XI_RawButtonRelease: {
        // The grabbed button is reported by its grab, with the chance to consume it; only once
        // the grab was handed on to another button's press does its release come this way.
        if (consumableButton_ && static_cast<unsigned int>(xKey) == grabbedXButton_ &&
            !(type == XI_RawButtonRelease && releaseAfterHandOver_)) {
          return;
        }
        if (static_cast<unsigned int>(xKey) == grabbedXButton_) releaseAfterHandOver_ = false;
        const auto number = x11::buttonNumberForXButton(static_cast<unsigned int>(xKey));
        if (!number) return;
        const bool press = type == XI_RawButtonPress;
        event.postedByThisProcess = OwnSyntheticInput::take(this, OwnSyntheticInput::Kind::button, xKey, press);
        event.buttonNumber = *number;
        event.flags = currentFlags();
        if (press) {
          event.location = pointerLocation();
          event.type = *number == 0   ? TappedEventType::leftMouseDown
                       : *number == 1 ? TappedEventType::rightMouseDown
                                      : TappedEventType::otherMouseDown;
        } else {
          if (*number < 2) return;
          event.type = TappedEventType::otherMouseUp;
        }
        break;
      }
      default:
        return;
    }
    deliver(event);
  }

  void handleGrabbed(const XEvent& xEvent) {
    Display* display = connection_->display();
    if (xEvent.type != MotionNotify && xEvent.xbutton.button != grabbedXButton_) {
      // Another button (a click, a wheel step) while the trigger is held: the grab holds the
      // pointer for us, but the press is not ours. Its raw event has already reported it under
      // its own number; the press goes to the application as if we had never grabbed, which
      // ends our grab, so the trigger's release comes as a raw event from then on.
      if (xEvent.type == ButtonPress) {
        XAllowEvents(display, ReplayPointer, CurrentTime);
        releaseAfterHandOver_ = true;
      } else {
        XAllowEvents(display, SyncPointer, CurrentTime);
      }
      XFlush(display);
      return;
    }
    TappedEvent event;
    event.buttonNumber = consumableButton_.value_or(0);
    event.flags = currentFlags();
    if (xEvent.type == ButtonPress) {
      event.type = TappedEventType::otherMouseDown;
      event.postedByThisProcess = OwnSyntheticInput::take(this, OwnSyntheticInput::Kind::button, xEvent.xbutton.button, true);
    } else if (xEvent.type == ButtonRelease) {
      event.type = TappedEventType::otherMouseUp;
      event.postedByThisProcess = OwnSyntheticInput::take(this, OwnSyntheticInput::Kind::button, xEvent.xbutton.button, false);
    } else {
      event.type = TappedEventType::otherMouseDragged;
    }
    TapVerdict verdict = TapVerdict::pass;
    if (enabled_ && callback_ && (mask_ & eventMaskBit(event.type))) verdict = callback_(event);
    if (xEvent.type == ButtonPress) {
      // The pointer is frozen until we decide: keep the button to ourselves, or hand the press on.
      // Kept, the pointer stops again at the next press, so another button's can be handed on.
      XAllowEvents(display, verdict == TapVerdict::consume ? SyncPointer : ReplayPointer, CurrentTime);
      XFlush(display);
    } else if (xEvent.type == ButtonRelease) {
      XAllowEvents(display, AsyncPointer, CurrentTime);
      XFlush(display);
    }
  }

  const quint64 mask_;
  const std::optional<int> consumableButton_;
  TapCallback callback_;
  std::atomic<bool> enabled_{false};
  bool invalidated_ = false;
  std::unique_ptr<x11::Connection> connection_;
  std::unique_ptr<QSocketNotifier> notifier_;
  int xiOpcode_ = 0;
  unsigned int grabbedXButton_ = 0;
  bool releaseAfterHandOver_ = false;  // the trigger is held, but its grab went to another press
  unsigned long identityWindow_ = 0;
  std::array<bool, 256> heldModifiers_{};
  std::array<bool, 256> downKeys_{};
  std::array<quint32, 256> keyCodes_{};  // key code + 1, 0 while unknown
};

class X11EventTapService final : public EventTapService {
 public:
  // Asked on every recovery tick on the main thread, so it keeps one connection of its own and
  // opens another only when the server has closed that one.
  bool isTrusted() override {
    std::lock_guard lock(trustMutex_);
    if (trustConnection_ && (trustConnection_->isLost() || trustConnection_->checkClosedByServer())) {
      trustConnection_.reset();
    }
    if (!trustConnection_) {
      auto connection = x11::Connection::open();
      if (!connection) return false;
      trustConnection_.reset(*connection);
      int opcode = 0;
      hasInputExtension_ = hasInputExtension(trustConnection_->display(), &opcode);
    }
    return hasInputExtension_;
  }

  Expected<std::shared_ptr<EventTap>, EventTapError> createTap(quint64 mask, std::optional<int> consumableButton,
                                                               TapCallback callback) override {
    auto tap = std::make_shared<X11EventTap>(mask, consumableButton, std::move(callback));
    std::optional<EventTapError> problem;
    EventTapThread::shared().performAndWait([&] { problem = tap->open(); });
    if (problem) {
      // Released on the event-tap thread, where its notifier lives.
      EventTapThread::shared().perform([tap] {});
      return unexpected(*problem);
    }
    return std::shared_ptr<EventTap>(tap);
  }

 private:
  std::mutex trustMutex_;
  std::unique_ptr<x11::Connection> trustConnection_;
  bool hasInputExtension_ = false;  // what the server of trustConnection_ offers
};

}  // namespace

std::vector<unsigned long> liveEventTapWindows() {
  std::lock_guard lock(liveWindowsMutex);
  return {liveWindows.begin(), liveWindows.end()};
}

std::shared_ptr<EventTapService> makeEventTapService() {
  if (currentDesktopSession() == DesktopSessionKind::wayland) return wayland::makeUnavailableEventTapService();
  return std::make_shared<X11EventTapService>();
}

}  // namespace pellumar::platform
