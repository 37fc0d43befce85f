#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include "pellumar/platform/audio/MicrophoneCatalog.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "screens/settings/SystemPermissions.h"

namespace pellumar::app {

QString PermissionStatuses::toString(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::allowed: return QStringLiteral("allowed");
    case PermissionStatus::notRequested: return QStringLiteral("notRequested");
    case PermissionStatus::denied: return QStringLiteral("denied");
    case PermissionStatus::restricted: return QStringLiteral("restricted");
  }
  return {};
}

namespace {

class DesktopSystemPermissions final : public SystemPermissions {
 public:
  DesktopSystemPermissions(std::shared_ptr<MicrophoneCatalog> microphones, std::shared_ptr<platform::EventTapService> taps)
      : microphones_(std::move(microphones)), taps_(std::move(taps)), accessibility_(platform::makeAccessibilityInsertion()) {}

  PermissionStatus microphoneStatus() override {
    if (!microphones_) return PermissionStatus::denied;
    return microphones_->discoverDevices().empty() ? PermissionStatus::denied : PermissionStatus::allowed;
  }

  bool isAccessibilityTrusted() override {
    return accessibility_ && accessibility_->isTrusted() && taps_ && taps_->isTrusted();
  }

  bool openPanel(Panel panel) override {
    // GNOME's settings; other desktops have no panel known here.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    if (program.isEmpty()) return false;
    const QStringList arguments{panel == Panel::microphone ? QStringLiteral("sound") : QStringLiteral("universal-access")};
    return QProcess::startDetached(program, arguments);
  }

 private:
  std::shared_ptr<MicrophoneCatalog> microphones_;
  std::shared_ptr<platform::EventTapService> taps_;
  std::unique_ptr<platform::AccessibilityInsertion> accessibility_;
};

}  // namespace

std::unique_ptr<SystemPermissions> makeDesktopSystemPermissions(std::shared_ptr<MicrophoneCatalog> microphones,
                                                                std::shared_ptr<platform::EventTapService> eventTaps) {
  return std::make_unique<DesktopSystemPermissions>(std::move(microphones), std::move(eventTaps));
}

}  // namespace pellumar::app
