#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace pellumar::platform {

// The application that owns a window.
struct TargetApplication {
  qint64 processId = 0;
  // Its identity: the window's class (WM_CLASS), or nothing when the window has none.
  std::optional<QString> applicationId;
  // The folder of its executable, for telling an Electron application.
  std::optional<QString> applicationDirectory;
};

// The active window of the desktop and its application (EWMH: _NET_ACTIVE_WINDOW, _NET_WM_PID,
// WM_CLASS; the input focus where no window manager keeps an active window).
class TargetWindow {
 public:
  virtual ~TargetWindow() = default;

  virtual std::optional<TargetApplication> activeApplication() = 0;
  virtual std::optional<TargetApplication> application(qint64 processId) = 0;
  virtual std::optional<qint64> frontmostProcess() = 0;
  // Asks for a window of the process to become active (and take the keyboard focus).
  virtual void requestActivation(qint64 processId) = 0;
};

std::unique_ptr<TargetWindow> makeTargetWindow();

}  // namespace pellumar::platform
