/*
 * Decides from environment variables whether the process runs in a Wayland session, an X11 session
 * or without a display, and builds on that choice to set Qt's platform plugin and to explain an
 * unreachable display. The environment is read afresh on each call.
 */
#include "pellumar/platform/desktop/DesktopSession.h"

#include <QByteArray>
#include <wayland-client-core.h>

#include "pellumar/platform/desktop/DisplayAvailability.h"

namespace pellumar::platform {

DesktopSessionEnvironment DesktopSessionEnvironment::ofThisProcess() {
  return {qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"),
          qEnvironmentVariable("DISPLAY")};
}

DesktopSessionKind chooseDesktopSession(const DesktopSessionEnvironment& environment) {
  const QString type = environment.sessionType.trimmed().toLower();
  // A session type of x11 outranks a set WAYLAND_DISPLAY: " X11 " with wayland-0 and :0 gives x11,
  // while an empty type with both gives wayland.
  if (!environment.waylandDisplay.isEmpty() && type != QLatin1String("x11")) return DesktopSessionKind::wayland;
  if (!environment.x11Display.isEmpty()) return DesktopSessionKind::x11;
  return DesktopSessionKind::none;
}

DesktopSessionKind currentDesktopSession() { return chooseDesktopSession(DesktopSessionEnvironment::ofThisProcess()); }

void chooseQtPlatformForSession() {
  // Qt reads this variable while QGuiApplication is constructed, so a later call comes too late; a
  // value already set is kept.
  if (currentDesktopSession() == DesktopSessionKind::wayland && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
  }
}

std::optional<QString> missingDesktopDisplay() {
  // Qt told to use X11 needs the X server whatever the session is.
  if (currentDesktopSession() != DesktopSessionKind::wayland || qgetenv("QT_QPA_PLATFORM").startsWith("xcb")) {
    return missingX11Display();
  }
  if (wl_display* display = wl_display_connect(nullptr)) {
    wl_display_disconnect(display);
    return std::nullopt;
  }
  return QStringLiteral("the Wayland display \"%1\" cannot be reached").arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
}

}  // namespace pellumar::platform
