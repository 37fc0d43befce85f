#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTimer>

#include "pellumar/core/base/Log.h"
#include "pellumar/platform/insertion/KeyboardLayoutChanges.h"
#include "x11/X11Display.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

PELLUMAR_LOG_CATEGORY(layoutChangesLog, "KeyboardLayout")

namespace pellumar::platform {

namespace {

// A new keymap arrives as a burst of notifications, and typing a character the layout lacks
// lends a spare key a symbol for a moment (a keymap change each time): one report for all that
// comes within this time.
constexpr int settleMilliseconds = 100;

class NoKeyboardLayoutChanges final : public KeyboardLayoutChanges {};

// The XKB notifications of the core keyboard on a connection of our own: a new keyboard, a
// changed keymap, and a change of the group in force. Other state changes (every modifier
// press) are not asked for.
class X11KeyboardLayoutChanges final : public KeyboardLayoutChanges {
 public:
  X11KeyboardLayoutChanges(x11::Connection* connection, int xkbEventBase, std::function<void()> changed)
      : connection_(connection),
        xkbEventBase_(xkbEventBase),
        changed_(std::move(changed)),
        notifier_(ConnectionNumber(connection->display()), QSocketNotifier::Read) {
    Display* display = connection_->display();
    constexpr unsigned long keymapEvents = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
    XkbSelectEvents(display, XkbUseCoreKbd, keymapEvents, keymapEvents);
    XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    XFlush(display);
    settle_.setSingleShot(true);
    settle_.setInterval(settleMilliseconds);
    QObject::connect(&settle_, &QTimer::timeout, [this] { changed_(); });
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { readEvents(); });
  }

 private:
  void readEvents() {
    Display* display = connection_->display();
    bool layoutChanged = false;
    while (!connection_->checkClosedByServer() && XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != xkbEventBase_) continue;
      const int kind = reinterpret_cast<const XkbEvent*>(&event)->any.xkb_type;
      layoutChanged |= kind == XkbNewKeyboardNotify || kind == XkbMapNotify || kind == XkbStateNotify;
    }
    if (connection_->isLost()) {
      notifier_.setEnabled(false);
      qCWarning(layoutChangesLog, "Keyboard layout changes are no longer seen: the X server closed the connection");
    }
    if (layoutChanged && !settle_.isActive()) settle_.start();
  }

  std::unique_ptr<x11::Connection> connection_;
  const int xkbEventBase_;
  std::function<void()> changed_;
  QSocketNotifier notifier_;
  QTimer settle_;
};

}  // namespace

std::unique_ptr<KeyboardLayoutChanges> watchKeyboardLayoutChanges(std::function<void()> changed) {
  auto opened = x11::Connection::open();
  if (!opened) {
    qCWarning(layoutChangesLog, "Keyboard layout changes are not seen: %s", qUtf8Printable(opened.error()));
    return std::make_unique<NoKeyboardLayoutChanges>();
  }
  std::unique_ptr<x11::Connection> connection(*opened);
  int opcode = 0, eventBase = 0, errorBase = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  if (!XkbQueryExtension(connection->display(), &opcode, &eventBase, &errorBase, &major, &minor)) {
    qCWarning(layoutChangesLog, "Keyboard layout changes are not seen: the X server has no XKB extension");
    return std::make_unique<NoKeyboardLayoutChanges>();
  }
  return std::make_unique<X11KeyboardLayoutChanges>(connection.release(), eventBase, std::move(changed));
}

}  // namespace pellumar::platform
