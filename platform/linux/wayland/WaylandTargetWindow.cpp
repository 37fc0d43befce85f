#include <QFileInfo>
#include <mutex>

#include "wayland/SwayIpc.h"
#include "wayland/WaylandInsertion.h"

namespace pellumar::platform::wayland {

namespace targetwindow {

// Wayland keeps which window has the focus to the compositor. sway tells it over its IPC; on
// other desktops the focused window is unknown and nothing is guessed. A process's application
// is then what it runs: the name of its executable, which is how terminals and the other hosts
// are known (gnome-terminal-server, konsole, foot).
class WaylandTargetWindow final : public TargetWindow {
 public:
  WaylandTargetWindow() : sway_(SwayIpc::fromEnvironment()) {}

  std::optional<TargetApplication> activeApplication() override {
    std::lock_guard lock(mutex_);
    if (!sway_) return std::nullopt;
    const auto window = sway_->focusedWindow();
    if (!window || window->processId <= 0) return std::nullopt;
    return applicationOf(window->processId, window->applicationId);
  }

  std::optional<TargetApplication> application(qint64 processId) override {
    std::lock_guard lock(mutex_);
    if (processId <= 0) return std::nullopt;
    if (sway_) {
      if (auto windows = sway_->windows()) {
        for (const auto& window : *windows) {
          if (window.processId == processId) return applicationOf(processId, window.applicationId);
        }
      }
    }
    const auto executable = executableOf(processId);
    if (!executable) return std::nullopt;
    return applicationOf(processId, executable->fileName());
  }

  std::optional<qint64> frontmostProcess() override {
    std::lock_guard lock(mutex_);
    if (!sway_) return std::nullopt;
    const auto window = sway_->focusedWindow();
    if (!window || window->processId <= 0) return std::nullopt;
    return window->processId;
  }

  void requestActivation(qint64 processId) override {
    std::lock_guard lock(mutex_);
    if (sway_ && processId > 0) (void)sway_->run(QStringLiteral("[pid=%1] focus").arg(processId));
  }

 private:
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

  std::mutex mutex_;
  std::unique_ptr<SwayIpc> sway_;
};

}  // namespace targetwindow

std::unique_ptr<TargetWindow> makeWaylandTargetWindow() { return std::make_unique<targetwindow::WaylandTargetWindow>(); }

}  // namespace pellumar::platform::wayland
