/*
 * Computes the tile sizes for the permissions page and forwards its buttons to the settings model.
 * No status is kept here: activate reads the current one from the model at each press, and refresh
 * has the model read them again.
 */
#include "screens/permissionspage/PermissionsScreen.h"

#include <algorithm>
#include <cmath>

#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

PermissionsScreen::PermissionsScreen(SettingsViewModel& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

QObject* PermissionsScreen::settingsObject() const { return &settings_; }

PermissionsScreen::TileSize PermissionsScreen::tileSize(double contentWidth) {
  TileSize size;
  // A width of 800 gives a side of about 258.7 and a glyph of 76 * 1.05 = 79.8, rounded to 80. At
  // the smallest side, 210, the glyph is 60 * 1.05 = 63.
  size.side = std::clamp(std::max((contentWidth - 24) / 3, 0.0), 210.0, 300.0);
  // std::round rounds halves away from zero.
  size.glyphSize = std::round(std::min(size.side - 150, 76.0) * 1.05);
  return size;
}

QVariantMap PermissionsScreen::metrics(double contentWidth) const {
  const TileSize size = tileSize(contentWidth);
  return {{QStringLiteral("side"), size.side}, {QStringLiteral("glyphSize"), size.glyphSize}};
}

// A kind other than these two does nothing.
void PermissionsScreen::activate(const QString& kind) {
  // An allowed tile is inert.
  if (kind == QLatin1String("microphone")) {
    if (settings_.microphoneStatus() != PermissionStatus::allowed) settings_.requestMicrophoneAccess();
  } else if (kind == QLatin1String("accessibility")) {
    if (settings_.accessibilityStatus() != PermissionStatus::allowed) settings_.requestAccessibilityAccess();
  }
}

void PermissionsScreen::refresh() { settings_.refreshSystemStatus(); }

}  // namespace pellumar::app
