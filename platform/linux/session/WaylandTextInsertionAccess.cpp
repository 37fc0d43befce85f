// What a Wayland desktop offers for putting text into other applications, read once from the
// compositor's protocols and the session bus; the portal's grant is asked for only on request.
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/TextInsertionAccess.h"
#include "portal/PortalKeyboard.h"
#include "wayland/WaylandConnection.h"

namespace pellumar::platform {

namespace textinsertionaccess {

const char portalService[] = "org.freedesktop.portal.Desktop";

bool portalReachable() {
  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected() || !bus.interface()) return false;
  // The portal starts when first called: a name the bus can activate counts as well.
  if (bus.interface()->isServiceRegistered(QString::fromLatin1(portalService)).value()) return true;
  return bus.interface()->activatableServiceNames().value().contains(QString::fromLatin1(portalService));
}

TextInsertionAccess::Route readRoute() {
  if (auto connection = wayland::WaylandConnection::open()) {
    if ((*connection)->versionOf("zwp_virtual_keyboard_manager_v1") > 0) return TextInsertionAccess::Route::virtualKeyboard;
    if ((*connection)->versionOf("zwlr_data_control_manager_v1") > 0) return TextInsertionAccess::Route::clipboardControl;
  }
  return portalReachable() ? TextInsertionAccess::Route::remoteDesktopPortal : TextInsertionAccess::Route::none;
}

class WaylandTextInsertionAccess final : public TextInsertionAccess {
 public:
  WaylandTextInsertionAccess() : route_(readRoute()) {}

  Route route() const override { return route_; }

  bool canInsert() override {
    switch (route_) {
      case Route::virtualKeyboard:
      case Route::clipboardControl: return true;
      case Route::remoteDesktopPortal: return portalKeys_ && !portalKeys_->unavailableReason();
      case Route::none: return false;
    }
    return false;
  }

  bool request() override {
    if (route_ != Route::remoteDesktopPortal) return false;
    // The keyboard shares the inserter's portal session while both live: the desktop asks once.
    // Made, it starts the session; asked again after a refusal or a closed session, it starts it again.
    if (!portalKeys_) {
      portalKeys_ = portal::makeSharedRemoteDesktopKeyboardSynth();
    } else {
      portalKeys_->unavailableReason();
    }
    return true;
  }

 private:
  Route route_;
  std::unique_ptr<KeyboardSynth> portalKeys_;
};

}  // namespace textinsertionaccess

std::unique_ptr<TextInsertionAccess> makeWaylandTextInsertionAccess() {
  return std::make_unique<textinsertionaccess::WaylandTextInsertionAccess>();
}

}  // namespace pellumar::platform
