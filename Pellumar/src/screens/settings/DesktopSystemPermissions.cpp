#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <QCoreApplication>

#include "pellumar/platform/audio/MicrophoneCatalog.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/insertion/AccessibilityInsertion.h"
#include "pellumar/platform/insertion/TextInsertionAccess.h"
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

QString permissionText(const char* source) { return QCoreApplication::translate("SettingsViewModel", source); }

class DesktopSystemPermissions final : public SystemPermissions {
 public:
  DesktopSystemPermissions(std::shared_ptr<MicrophoneCatalog> microphones, std::shared_ptr<platform::EventTapService> taps)
      : microphones_(std::move(microphones)), taps_(std::move(taps)), accessibility_(platform::makeAccessibilityInsertion()) {
    // On Wayland the display offers no input taps; the compositor's ways of typing stand in.
    if (platform::currentDesktopSession() == platform::DesktopSessionKind::wayland)
      insertion_ = platform::makeWaylandTextInsertionAccess();
  }

  PermissionStatus microphoneStatus() override {
    if (!microphones_) return PermissionStatus::denied;
    return microphones_->discoverDevices().empty() ? PermissionStatus::denied : PermissionStatus::allowed;
  }

  bool isAccessibilityTrusted() override {
    if (!accessibility_ || !accessibility_->isTrusted()) return false;
    if (insertion_) return insertion_->canInsert();
    return taps_ && taps_->isTrusted();
  }

  QString accessibilityRequirement() override {
    return accessibilityRequirementOn(insertion_ ? std::optional(insertion_->route()) : std::nullopt);
  }

  bool requestAccessibility() override { return insertion_ && insertion_->request(); }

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
  std::unique_ptr<platform::TextInsertionAccess> insertion_;
};

}  // namespace

QString accessibilityRequirementOn(std::optional<platform::TextInsertionAccess::Route> waylandRoute) {
  using Route = platform::TextInsertionAccess::Route;
  if (!waylandRoute) {
    return permissionText("Turn on the desktop's accessibility support (the AT-SPI bus) and use an X11 session "
                "with the XInput extension.");
  }
  switch (*waylandRoute) {
    case Route::virtualKeyboard:
      return permissionText("Turn on the desktop's accessibility support (the AT-SPI bus). This desktop lets Pellumar "
                  "type through its virtual keyboard.");
    case Route::clipboardControl:
      return permissionText("Turn on the desktop's accessibility support (the AT-SPI bus). This desktop lets Pellumar "
                  "put the text on the clipboard for you to paste.");
    case Route::remoteDesktopPortal:
      return permissionText("Turn on the desktop's accessibility support (the AT-SPI bus), then choose Allow: the "
                  "desktop asks whether Pellumar may type into other windows.");
    case Route::none: break;
  }
  return permissionText("Turn on the desktop's accessibility support (the AT-SPI bus). This desktop offers Pellumar no "
              "way to type into other windows: no virtual keyboard, clipboard control or remote desktop portal.");
}

std::unique_ptr<SystemPermissions> makeDesktopSystemPermissions(std::shared_ptr<MicrophoneCatalog> microphones,
                                                                std::shared_ptr<platform::EventTapService> eventTaps) {
  return std::make_unique<DesktopSystemPermissions>(std::move(microphones), std::move(eventTaps));
}

}  // namespace pellumar::app
