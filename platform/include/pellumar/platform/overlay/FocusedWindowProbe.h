#pragma once

#include <QtGlobal>
#include <memory>
#include <optional>

namespace pellumar::platform {

// The active window of the desktop as the overlay follows it: its frame, decorations included,
// in the desktop's pixels (origin at the top-left corner of the whole desktop, y down), and its
// application's process.
struct FocusedWindow {
  qint64 processId = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  friend bool operator==(const FocusedWindow&, const FocusedWindow&) = default;
};

// Reads the focused window. Blocking: it waits for the server's answers, so it is called off the
// main thread, each probe from one thread only.
class FocusedWindowProbe {
 public:
  virtual ~FocusedWindowProbe() = default;
  // None without an active window, without its process id, or when its frame has no area.
  virtual std::optional<FocusedWindow> focusedWindow() = 0;
};

// _NET_ACTIVE_WINDOW, its geometry and _NET_FRAME_EXTENTS, and _NET_WM_PID, on a connection of
// the probe's own; without a display every answer is none.
std::unique_ptr<FocusedWindowProbe> makeFocusedWindowProbe();

}  // namespace pellumar::platform
