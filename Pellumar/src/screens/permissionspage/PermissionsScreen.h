#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace pellumar::app {

class SettingsViewModel;

// The Permissions page: the sizes of the microphone and Accessibility tiles from the row's width,
// the step each tile's buttons take while its permission is not allowed, and the refresh, which
// re-reads both and never asks. The statuses, the requests and the watch are the settings
// model's; the tiles are the first run's. Main thread.
class PermissionsScreen final : public QObject {
  Q_OBJECT
  Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)

 public:
  static constexpr double initialContentWidth = 800;

  struct TileSize {
    double side = 0;
    double glyphSize = 0;
  };

  explicit PermissionsScreen(SettingsViewModel& settings, QObject* parent = nullptr);

  // Three tiles' worth of the row less the two gaps, between 210 and 300; the glyph grows with it.
  static TileSize tileSize(double contentWidth);
  Q_INVOKABLE QVariantMap metrics(double contentWidth) const;

  // A tile's buttons: asks for the permission, or opens where it is turned on.
  Q_INVOKABLE void activate(const QString& kind);
  Q_INVOKABLE void refresh();

 private:
  QObject* settingsObject() const;

  SettingsViewModel& settings_;
};

}  // namespace pellumar::app
