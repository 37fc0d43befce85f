#include "pellumar/platform/overlay/OverlayDesktop.h"
#include "x11/X11Overlay.h"

#include <QByteArray>
#include <QMetaObject>
#include <QSocketNotifier>
#include <algorithm>
#include <array>

#include "x11/X11Display.h"
#include "x11/X11WindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

namespace pellumar::platform {

namespace {

// _NET_WM_DESKTOP's value for a window shown on every desktop.
constexpr unsigned long everyDesktop = 0xFFFFFFFFul;
// _NET_WM_STATE's request to add a state.
constexpr long addState = 1;

class X11OverlayDesktop final : public OverlayDesktop {
 public:
  X11OverlayDesktop() {
    auto opened = x11::Connection::open();
    if (!opened) return;
    connection_.reset(*opened);
    Display* display = connection_->display();
    currentDesktopAtom_ = XInternAtom(display, "_NET_CURRENT_DESKTOP", False);
    activeWindowAtom_ = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    XSelectInput(display, connection_->root(), PropertyChangeMask);
    watchCompositingManager();
    XFlush(display);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
  }

  void keepAboveOnEveryDesktop(quintptr window) override {
    if (!usable() || !window) return;
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    const std::array<Atom, 4> wanted{atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_STICKY"),
                                     atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    std::vector<unsigned long> states =
        x11::cardinals(display, window, "_NET_WM_STATE", XA_ATOM).value_or(std::vector<unsigned long>{});
    XWindowAttributes attributes{};
    const bool mapped = XGetWindowAttributes(display, window, &attributes) && attributes.map_state != IsUnmapped;
    if (!mapped) {
      // Read by the window manager when it takes the window on.
      for (const Atom state : wanted) {
        if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
      }
      XChangeProperty(display, window, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(states.data()), static_cast<int>(states.size()));
      const unsigned long desktop = everyDesktop;
      XChangeProperty(display, window, atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&desktop), 1);
    } else {
      // A managed window's states are the window manager's: ask for the missing ones.
      for (std::size_t index = 0; index < wanted.size(); index += 2) {
        const bool hasBoth = std::find(states.begin(), states.end(), wanted[index]) != states.end() &&
                             std::find(states.begin(), states.end(), wanted[index + 1]) != states.end();
        if (!hasBoth) sendToRoot(window, atom("_NET_WM_STATE"), {addState, long(wanted[index]), long(wanted[index + 1]), 2});
      }
      const auto desktop = x11::cardinals(display, window, "_NET_WM_DESKTOP", XA_CARDINAL);
      if (!desktop || desktop->empty() || desktop->front() != everyDesktop) {
        sendToRoot(window, atom("_NET_WM_DESKTOP"), {long(everyDesktop), 2, 0, 0});
      }
    }
    XFlush(display);
    readEventsLater();
  }

  bool isOnCurrentDesktop(quintptr window) override {
    if (!usable() || !window) return false;
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    const bool viewable = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    readEventsLater();
    if (!viewable) return false;
    const auto desktop = x11::cardinals(display, window, "_NET_WM_DESKTOP", XA_CARDINAL);
    // Without desktops of the window manager's, what is shown is on the one desktop there is.
    if (!desktop || desktop->empty() || desktop->front() == everyDesktop) return true;
    const auto current = x11::cardinals(display, connection_->root(), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
    return !current || current->empty() || current->front() == desktop->front();
  }

  void activate(quintptr window) override {
    if (!usable() || !window) return;
    x11::activateWindow(*connection_, window);
    readEventsLater();
  }

  // The window manager honours the geometry Qt gives the window.
  void placeWindow(quintptr, const QRect&) override {}

  bool composites() override { return composites_; }

  void setWindowShape(quintptr window, const std::optional<std::vector<QRect>>& devicePixels) override {
    if (!usable() || !window) return;
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    if (!devicePixels) {
      XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
      std::vector<XRectangle> rectangles;
      rectangles.reserve(devicePixels->size());
      for (const QRect& rect : *devicePixels) {
        if (rect.isEmpty()) continue;
        rectangles.push_back({short(std::clamp(rect.x(), -32768, 32767)), short(std::clamp(rect.y(), -32768, 32767)),
                              static_cast<unsigned short>(std::min(rect.width(), 65535)),
                              static_cast<unsigned short>(std::min(rect.height(), 65535))});
      }
      XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, rectangles.data(), int(rectangles.size()),
                              ShapeSet, Unsorted);
    }
    XFlush(display);
    readEventsLater();
  }

  void setFramePassesPointer(quintptr window, bool passes) override {
    if (!usable() || !window) return;
    Display* display = connection_->display();
    x11::ErrorTrap trap(display);
    // Every ancestor below the root is the window manager's frame (or part of it).
    for (x11::Window current = window; current && current != connection_->root();) {
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, current, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (parent == root || parent == 0) {
        if (current != window) applyInputShape(current, passes);
        break;
      }
      if (current != window) applyInputShape(current, passes);
      current = parent;
    }
    XFlush(display);
    readEventsLater();
  }

 private:
  void applyInputShape(x11::Window window, bool empty) {
    Display* display = connection_->display();
    if (empty) {
      XShapeCombineRectangles(display, window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, YXBanded);
    } else {
      // No mask: the input shape is the window's bounds again.
      XShapeCombineMask(display, window, ShapeInput, 0, 0, None, ShapeSet);
    }
  }

  // The manager owns _NET_WM_CM_S<screen> while it runs; XFixes tells of every new owner and of an
  // owner that went away (its window destroyed, its client gone), so nothing is polled.
  void watchCompositingManager() {
    Display* display = connection_->display();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    managerSelection_ = XInternAtom(display, name.constData(), False);
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &fixesEventBase_, &errorBase)) {
      // A server without XFixes is told of no change: the answer stays the one read at start.
      fixesEventBase_ = -1;
      composites_ = readCompositingManager();
      return;
    }
    int major = 1, minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    XFixesSelectSelectionInput(display, connection_->root(), managerSelection_,
                               XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    // Read after the watch is asked for, so that a manager starting in between is told.
    composites_ = readCompositingManager();
  }

  bool readCompositingManager() { return XGetSelectionOwner(connection_->display(), managerSelection_) != None; }

  bool usable() { return connection_ && !connection_->checkClosedByServer(); }
  Atom atom(const char* name) { return XInternAtom(connection_->display(), name, False); }

  void sendToRoot(quintptr window, Atom message, std::array<long, 4> data) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = message;
    event.xclient.format = 32;
    for (std::size_t index = 0; index < data.size(); ++index) event.xclient.data.l[index] = data[index];
    XSendEvent(connection_->display(), connection_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  }

  // A request that waited for its answer may have read events into Xlib's queue, where the
  // socket no longer tells of them.
  void readEventsLater() {
    QMetaObject::invokeMethod(this, [this] { readEvents(); }, Qt::QueuedConnection);
  }

  void readEvents() {
    if (!usable()) {
      if (notifier_) notifier_->setEnabled(false);
      return;
    }
    Display* display = connection_->display();
    bool desktopChanged = false, activeChanged = false, managerChanged = false;
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (fixesEventBase_ >= 0 && event.type == fixesEventBase_ + XFixesSelectionNotify) {
        if (reinterpret_cast<const XFixesSelectionNotifyEvent&>(event).selection == managerSelection_) managerChanged = true;
        continue;
      }
      if (event.type != PropertyNotify || event.xproperty.window != connection_->root()) continue;
      if (event.xproperty.atom == currentDesktopAtom_) desktopChanged = true;
      if (event.xproperty.atom == activeWindowAtom_) activeChanged = true;
    }
    if (desktopChanged) emit currentDesktopChanged();
    if (activeChanged) emit activeWindowChanged();
    if (managerChanged) {
      // The owner now, not the event's: one manager may have stopped and another started since.
      const bool composites = readCompositingManager();
      // That answer was waited for: events that came with it are in Xlib's queue now.
      readEventsLater();
      if (composites != composites_) {
        composites_ = composites;
        emit compositingChanged();
      }
    }
  }

  std::unique_ptr<x11::Connection> connection_;
  std::unique_ptr<QSocketNotifier> notifier_;
  Atom currentDesktopAtom_ = 0;
  Atom activeWindowAtom_ = 0;
  Atom managerSelection_ = 0;
  int fixesEventBase_ = -1;
  // Without a display there is no window to cut.
  bool composites_ = true;
};

}  // namespace

std::unique_ptr<OverlayDesktop> x11::makeX11OverlayDesktop() { return std::make_unique<X11OverlayDesktop>(); }

}  // namespace pellumar::platform
