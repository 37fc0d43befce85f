#pragma once

#include <optional>
#include <vector>

#include "x11/X11Display.h"

namespace pellumar::platform::x11 {

// A property of 32-bit values of the given type (XA_WINDOW, XA_CARDINAL, XA_ATOM ...); none when
// the window lacks it, it has another type, or the window is gone.
std::optional<std::vector<unsigned long>> cardinals(Display* display, Window window, const char* property,
                                                    unsigned long type);
// A window manager says it runs (_NET_SUPPORTING_WM_CHECK on the root window).
bool hasWindowManager(Connection& connection);
// Asks the window manager to activate the window as the user's own wish (a pager, source 2),
// which it does not refuse; without a window manager the window is raised and focused directly.
void activateWindow(Connection& connection, Window window);

}  // namespace pellumar::platform::x11
