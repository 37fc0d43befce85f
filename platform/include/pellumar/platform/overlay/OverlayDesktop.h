#pragma once

#include <QObject>
#include <QRect>
#include <memory>
#include <optional>
#include <vector>

namespace pellumar::platform {

// The recording overlay's window title: how a compositor's window rules find that window.
inline constexpr const char* overlayWindowTitle = "Pellumar overlay";

// What the recording overlay needs of the window manager beyond what Qt's window flags say: a
// panel kept above every window on every desktop and out of the taskbar and the pager, whether
// it is still shown on the desktop in front, an activation asked for by the user's own wish, and
// word of the desktop being switched or another window becoming active (PropertyNotify of
// _NET_CURRENT_DESKTOP and _NET_ACTIVE_WINDOW on the root window). Main thread; `window` is the
// native id of a top-level window of this process.
class OverlayDesktop : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // _NET_WM_STATE ABOVE, STICKY, SKIP_TASKBAR and SKIP_PAGER, and _NET_WM_DESKTOP "every
  // desktop": written on the window before it is mapped, asked of the window manager after.
  virtual void keepAboveOnEveryDesktop(quintptr window) = 0;
  // The window is mapped and belongs to the desktop shown now (or to every desktop).
  virtual bool isOnCurrentDesktop(quintptr window) = 0;
  // Asks the window manager to make the window active, so that it gets the keyboard.
  virtual void activate(quintptr window) = 0;
  // Lets pointer events through the frame the window manager put around the window (an empty
  // input shape on it), or takes them again. The window's own input shape is Qt's
  // (Qt::WindowTransparentForInput); a frame keeps its own, and would catch the clicks.
  virtual void setFramePassesPointer(quintptr window, bool passes) = 0;
  // The window's frame (Qt's screen coordinates), once more to the compositor: where a client may
  // not place its own window (Wayland), the compositor is asked to put it there; where Qt's own
  // geometry is obeyed (X11) nothing more is needed. Also after each mapping, as a compositor
  // forgets the place of a window that went away.
  virtual void placeWindow(quintptr window, const QRect& frame) = 0;
  // Whether a compositing manager draws the windows now (on X11 the owner of the selection
  // _NET_WM_CM_S<screen>): only then do a window's transparent pixels show what lies below it;
  // without one they are drawn black. `compositingChanged` tells when a manager starts or stops.
  virtual bool composites() = 0;
  // Cuts the window to these rectangles (device pixels, from the window's top-left), so that
  // where nothing composites only what it draws shows; none gives the window its whole bounds
  // again. The pointer passes wherever the window is cut away.
  virtual void setWindowShape(quintptr window, const std::optional<std::vector<QRect>>& devicePixels) = 0;

 signals:
  void currentDesktopChanged();
  void activeWindowChanged();
  void compositingChanged();
};

// The X11 desktop through Xlib; without a display every answer is "not on the desktop", it
// "composites" (there is nothing to cut) and no change is ever told. On Wayland the
// compositor's answers (see the Wayland backend; a Wayland compositor always composites): on sway the
// overlay is made a floating window on every workspace that is never given the focus. Made before
// the overlay is first shown.
std::unique_ptr<OverlayDesktop> makeOverlayDesktop();

// For the application's other frameless windows (the tray panel), which only need to know whether
// the desktop composites and to be cut where it does not: the X11 desktop for Qt's X11 windows,
// and elsewhere (a Wayland session, Qt's offscreen windows) one that always composites, without
// the overlay's own arrangements with the compositor.
std::unique_ptr<OverlayDesktop> makeFramelessWindowDesktop();

}  // namespace pellumar::platform
