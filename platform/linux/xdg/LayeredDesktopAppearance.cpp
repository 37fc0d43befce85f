#include <QDBusConnection>

#include "dbus/PortalColorScheme.h"
#include "gsettings/GSettingsColorScheme.h"
#include "pellumar/platform/desktop/DesktopAppearance.h"
#include "xdg/KdeGlobalsColorScheme.h"

namespace pellumar::platform {

namespace {

// The portal speaks for the desktop; where it is missing or has no preference, the desktop's own
// setting does, KDE's first in a KDE session and GNOME's first elsewhere.
class LayeredDesktopAppearance final : public DesktopAppearance {
 public:
  LayeredDesktopAppearance()
      : portal_(QDBusConnection::sessionBus()),
        gnome_(nullptr, nullptr),
        kde_(KdeGlobalsColorScheme::userFilePath()),
        kdeFirst_(DesktopColorSchemeReading::isKdeSession(qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
    scheme_ = reading();
    connect(&portal_, &PortalColorScheme::changed, this, [this] { sourceChanged(); });
    connect(&gnome_, &GSettingsColorScheme::changed, this, [this] { sourceChanged(); });
    connect(&kde_, &KdeGlobalsColorScheme::changed, this, [this] { sourceChanged(); });
  }

  DesktopColorScheme colorScheme() const override { return scheme_; }

 private:
  void sourceChanged() {
    const DesktopColorScheme now = reading();
    if (now == scheme_) return;
    scheme_ = now;
    Q_EMIT colorSchemeChanged(now);
  }

  DesktopColorScheme reading() const {
    if (kdeFirst_) return DesktopColorSchemeReading::chosen({portal_.value(), kde_.value(), gnome_.value()});
    return DesktopColorSchemeReading::chosen({portal_.value(), gnome_.value(), kde_.value()});
  }

  PortalColorScheme portal_;
  GSettingsColorScheme gnome_;
  KdeGlobalsColorScheme kde_;
  bool kdeFirst_;
  DesktopColorScheme scheme_ = DesktopColorScheme::noPreference;
};

}  // namespace

std::unique_ptr<DesktopAppearance> makeDesktopAppearance() { return std::make_unique<LayeredDesktopAppearance>(); }

}  // namespace pellumar::platform
