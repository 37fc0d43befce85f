/*
 * Asks the X server which window is active, which process owns it and where it lies on the screen,
 * decorations included. A probe reads the root window's property first, then the window's own, and
 * returns nothing as soon as a needed answer is missing. One connection is opened at the first
 * probe and kept for later ones.
 */
#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "x11/X11Overlay.h"

#include "x11/X11Display.h"
#include "x11/X11WindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pellumar::platform {

namespace {

class X11FocusedWindowProbe final : public FocusedWindowProbe {
 public:
  std::optional<FocusedWindow> focusedWindow() override {
    // Opened on the thread that probes, at its first probe.
    if (!connection_) {
      // A failed open leaves the pointer null, so the next probe tries again.
      if (auto opened = x11::Connection::open()) connection_.reset(*opened);
    }
    if (!connection_ || connection_->checkClosedByServer()) return std::nullopt;
    Display* display = connection_->display();
    const auto active = x11::cardinals(display, connection_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    if (!active || active->empty() || active->front() == 0) return std::nullopt;
    const x11::Window window = active->front();
    const auto pid = x11::cardinals(display, window, "_NET_WM_PID", XA_CARDINAL);
    if (!pid || pid->empty() || pid->front() == 0) return std::nullopt;

    // The window can close between two requests, and Xlib's default handler would end the process
    // on the resulting error.
    x11::ErrorTrap trap(display);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, often the window manager's frame, so
    // the window's own corner is translated to root coordinates.
    if (!XTranslateCoordinates(display, window, connection_->root(), 0, 0, &x, &y, &child)) return std::nullopt;
    FocusedWindow focused{static_cast<qint64>(pid->front()), x, y, attributes.width, attributes.height};
    // The decorations the window manager drew around it: left, right, top, bottom.
    if (const auto extents = x11::cardinals(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        extents && extents->size() == 4) {
      const auto& e = *extents;
      // Extents of 4, 4, 30, 4 turn a client area of 800x600 at 100,200 into 808x634 at 96,170.
      focused.x -= int(e[0]);
      focused.y -= int(e[2]);
      focused.width += int(e[0] + e[1]);
      focused.height += int(e[2] + e[3]);
    }
    if (focused.width <= 0 || focused.height <= 0) return std::nullopt;
    return focused;
  }

 private:
  std::unique_ptr<x11::Connection> connection_;
};

}  // namespace

std::unique_ptr<FocusedWindowProbe> x11::makeX11FocusedWindowProbe() { return std::make_unique<X11FocusedWindowProbe>(); }

}  // namespace pellumar::platform
