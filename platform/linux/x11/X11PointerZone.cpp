#include "pellumar/platform/overlay/PointerZone.h"
#include "x11/X11Overlay.h"

#include <QSocketNotifier>
#include <algorithm>

#include "x11/X11Display.h"

#include <X11/Xlib.h>

namespace pellumar::platform {

namespace {

class X11PointerZone final : public PointerZone {
 public:
  explicit X11PointerZone(const QRect& geometry) : geometry_(geometry) {
    auto opened = x11::Connection::open();
    if (!opened) return;
    connection_.reset(*opened);
    Display* display = connection_->display();
    XSetWindowAttributes attributes{};
    // Unmanaged: no frame, no focus, no place in any window list.
    attributes.override_redirect = True;
    attributes.event_mask = EnterWindowMask | LeaveWindowMask;
    window_ = XCreateWindow(display, connection_->root(), geometry.x(), geometry.y(),
                            unsigned(std::max(geometry.width(), 1)), unsigned(std::max(geometry.height(), 1)), 0,
                            CopyFromParent, InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XFlush(display);
    notifier_ = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
  }

  ~X11PointerZone() override {
    notifier_.reset();
    if (usable() && window_) {
      XDestroyWindow(connection_->display(), window_);
      XFlush(connection_->display());
    }
  }

  QRect geometry() const override { return geometry_; }

  void orderFront() override {
    if (!usable() || !window_) return;
    XMapRaised(connection_->display(), window_);
    XFlush(connection_->display());
  }

  void orderOut() override {
    if (!usable() || !window_) return;
    XUnmapWindow(connection_->display(), window_);
    XFlush(connection_->display());
  }

  quintptr nativeId() const override { return quintptr(window_); }

 private:
  bool usable() { return connection_ && !connection_->checkClosedByServer(); }

  void readEvents() {
    if (!usable()) {
      if (notifier_) notifier_->setEnabled(false);
      return;
    }
    Display* display = connection_->display();
    while (XPending(display) > 0) {
      XEvent event{};
      XNextEvent(display, &event);
      if (event.xany.window != window_) continue;
      // A grab's start and end cross the window too, without the pointer moving.
      if (event.type == EnterNotify && event.xcrossing.mode == NotifyNormal) emit entered();
      if (event.type == LeaveNotify && event.xcrossing.mode == NotifyNormal) emit exited();
    }
  }

  QRect geometry_;
  std::unique_ptr<x11::Connection> connection_;
  std::unique_ptr<QSocketNotifier> notifier_;
  x11::Window window_ = 0;
};

}  // namespace

std::unique_ptr<PointerZone> x11::makeX11PointerZone(const QRect& geometry) {
  return std::make_unique<X11PointerZone>(geometry);
}

}  // namespace pellumar::platform
