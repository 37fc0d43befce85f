// The overlay's services for the desktop session this process runs in: the X11 backends in an
// X11 session (and without any display, so that they answer "not on the desktop"), the Wayland
// answers in a Wayland session, where Xwayland's windows would only mislead.
#include <QCoreApplication>
#include <QGuiApplication>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/overlay/OverlayLayerSurface.h"
#include "wayland/WaylandLayerSurface.h"
#include "wayland/WaylandOverlayDesktop.h"
#include "x11/X11Overlay.h"

namespace pellumar::platform {

namespace overlaybackends {
bool onWayland() { return currentDesktopSession() == DesktopSessionKind::wayland; }
}  // namespace overlaybackends

std::unique_ptr<OverlayDesktop> makeOverlayDesktop() {
  return overlaybackends::onWayland() ? wayland::makeWaylandOverlayDesktop() : x11::makeX11OverlayDesktop();
}

std::unique_ptr<OverlayDesktop> makeFramelessWindowDesktop() {
  // Only the X server cuts a window, and only a window of Qt's X11 platform is one of its.
  if (overlaybackends::onWayland() || QGuiApplication::platformName() != QLatin1String("xcb")) {
    return wayland::makeLayerSurfaceOverlayDesktop();
  }
  return x11::makeX11OverlayDesktop();
}

std::unique_ptr<FocusedWindowProbe> makeFocusedWindowProbe() {
  return overlaybackends::onWayland() ? wayland::makeWaylandFocusedWindowProbe() : x11::makeX11FocusedWindowProbe();
}

std::unique_ptr<PointerZone> makePointerZone(const QRect& geometry) {
  return overlaybackends::onWayland() ? wayland::makeWaylandPointerZone(geometry) : x11::makeX11PointerZone(geometry);
}

Expected<std::unique_ptr<OverlayLayerSurface>, QString> makeOverlayLayerSurface() {
  if (!overlaybackends::onWayland()) {
    return unexpected(QCoreApplication::translate("Wayland", "this is not a Wayland session"));
  }
  auto opened = wayland::WaylandLayerSurface::open();
  if (!opened) return unexpected(opened.error());
  return std::unique_ptr<OverlayLayerSurface>(std::move(opened.value()));
}

std::unique_ptr<OverlayDesktop> makeLayerSurfaceOverlayDesktop() { return wayland::makeLayerSurfaceOverlayDesktop(); }

}  // namespace pellumar::platform
