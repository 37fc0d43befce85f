#pragma once

#include <vector>

namespace pellumar::platform {

// For diagnostics and tests: under X11 each live event tap owns one unmapped window on its own
// connection; killing the client that owns a window (XKillClient) is how an X server takes a
// tap away. Answers the windows of the taps whose connection is up.
std::vector<unsigned long> liveEventTapWindows();

}  // namespace pellumar::platform
