#include <QFileInfo>

#include "wayland/SwayIpcWindowWatch.h"
#include "wayland/WaylandInsertion.h"

namespace pellumar::platform::wayland {

namespace targetwindow {

// Wayland keeps which window has the focus to the compositor. sway tells it over its IPC; on
// other desktops the focused window is unknown and nothing is guessed. A process's application
// is then what it runs: the name of its executable, which is how terminals and the other hosts
// are known (gnome-terminal-server, konsole, foot).
//
// The inserter asks on the GUI thread, up to three times an insertion: the answers come from the
// windows sway's events keep up to date on a thread of their own, never from a request waited
// for here, so a sway that does not answer holds no window. Asking sway to focus a window does
// not wait for its answer either; the caller looks at the front until the window is there.
class WaylandTargetWindow final : public TargetWindow {
 public:
  WaylandTargetWindow() {
    const QString socket = swaySocketPath();
    if (!socket.isEmpty()) sway_ = SwayIpcWindowWatch::shared(socket);
  }

  std::optional<TargetApplication> activeApplication() override {
    const auto window = focusedWindow();
    if (!window || window->processId <= 0) return std::nullopt;
    return applicationOf(window->processId, window->applicationId);
  }

  std::optional<TargetApplication> application(qint64 processId) override {
    if (processId <= 0) return std::nullopt;
    if (const auto windows = sway_ ? sway_->windows() : std::nullopt) {
      for (const auto& window : *windows) {
        if (window.processId == processId) return applicationOf(processId, window.applicationId);
      }
    }
    const auto executable = executableOf(processId);
    if (!executable) return std::nullopt;
    return applicationOf(processId, executable->fileName());
  }

  std::optional<qint64> frontmostProcess() override {
    const auto window = focusedWindow();
    if (!window || window->processId <= 0) return std::nullopt;
    return window->processId;
  }

  void requestActivation(qint64 processId) override {
    if (sway_ && processId > 0) sway_->run(QStringLiteral("[pid=%1] focus").arg(processId));
  }

 private:
  std::optional<SwayWindow> focusedWindow() const {
    const auto windows = sway_ ? sway_->windows() : std::nullopt;
    if (!windows) return std::nullopt;
    return focusedSwayWindow(*windows);
  }

  static std::optional<QFileInfo> executableOf(qint64 processId) {
    const QFileInfo link(QStringLiteral("/proc/%1/exe").arg(processId));
    const QString target = link.symLinkTarget();
    if (target.isEmpty()) return std::nullopt;
    return QFileInfo(target);
  }

  static TargetApplication applicationOf(qint64 processId, std::optional<QString> applicationId) {
    TargetApplication application;
    application.processId = processId;
    application.applicationId = std::move(applicationId);
    if (const auto executable = executableOf(processId)) application.applicationDirectory = executable->absolutePath();
    return application;
  }

  // The process's one watch, which the overlay reads too.
  std::shared_ptr<SwayIpcWindowWatch> sway_;
};

}  // namespace targetwindow

std::unique_ptr<TargetWindow> makeWaylandTargetWindow() { return std::make_unique<targetwindow::WaylandTargetWindow>(); }

}  // namespace pellumar::platform::wayland
