/*
 * Tests for an X11 display by opening one and closing it at once; nullopt means one was opened or
 * the test did not apply.
 */
#include "pellumar/platform/desktop/DisplayAvailability.h"

#include <X11/Xlib.h>

#include <QByteArray>

namespace pellumar::platform {

std::optional<QString> missingX11Display() {
  const QByteArray qtPlatform = qgetenv("QT_QPA_PLATFORM");
  // Unset or "xcb" goes on to the test; "wayland" or "offscreen" skips it.
  if (!qtPlatform.isEmpty() && !qtPlatform.startsWith("xcb")) return std::nullopt;
  if (Display* display = XOpenDisplay(nullptr)) {
    XCloseDisplay(display);
    return std::nullopt;
  }
  const QByteArray name = qgetenv("DISPLAY");
  return name.isEmpty() ? QStringLiteral("DISPLAY is not set")
                        : QStringLiteral("the display \"%1\" cannot be opened").arg(QString::fromLocal8Bit(name));
}

}  // namespace pellumar::platform
