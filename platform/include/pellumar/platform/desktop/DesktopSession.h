#pragma once

#include <QString>
#include <optional>

namespace pellumar::platform {

// Which display server the desktop session runs on, and so which backends type, paste, watch keys
// and show the overlay. Chosen from the session's environment when a service is made.
enum class DesktopSessionKind { x11, wayland, none };

// The variables the choice reads, as the process has them (empty when unset).
struct DesktopSessionEnvironment {
  QString sessionType;     // XDG_SESSION_TYPE
  QString waylandDisplay;  // WAYLAND_DISPLAY
  QString x11Display;      // DISPLAY

  static DesktopSessionEnvironment ofThisProcess();
};

// A Wayland compositor we can reach (WAYLAND_DISPLAY) wins unless the session says it is an X11
// one: in a Wayland session DISPLAY usually names Xwayland too, which reaches only the X11
// windows. Without WAYLAND_DISPLAY a display named by DISPLAY is X11; with neither there is none.
DesktopSessionKind chooseDesktopSession(const DesktopSessionEnvironment& environment);

// The choice for this process's environment.
DesktopSessionKind currentDesktopSession();

// Before the GUI application is made: in a Wayland session Qt's windows are Wayland windows (Qt's
// Wayland platform, else X11 through Xwayland) unless QT_QPA_PLATFORM names a platform already.
void chooseQtPlatformForSession();

// Why the display the application's windows need cannot be reached, in words for the user, or
// nothing when it can: the Wayland compositor in a Wayland session, else the X server.
std::optional<QString> missingDesktopDisplay();

// Once the GUI application is made, on Qt's Wayland platform: a window that was closed while Qt
// still held an expose for it (the compositor's answer to its showing) is not handed that expose.
// Qt Quick's threaded renderer would otherwise give the closed window a new surface and draw into
// it before the surface has a role, and the compositor ends the whole connection the next time
// the window shows ("xdg_surface must not have a buffer at creation"). Elsewhere it does nothing.
void keepClosedWindowsUnexposed();

}  // namespace pellumar::platform
