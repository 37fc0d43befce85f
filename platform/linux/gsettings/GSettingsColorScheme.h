#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "pellumar/platform/desktop/DesktopAppearance.h"

typedef struct _GSettings GSettings;
typedef struct _GSettingsBackend GSettingsBackend;
typedef struct _GSettingsSchemaSource GSettingsSchemaSource;

namespace pellumar::platform {

// GNOME's preference: "color-scheme" and "gtk-theme" of org.gnome.desktop.interface, followed by
// their change notifications, which GLib delivers on the main context the Qt event loop runs.
// None when the schema is not installed.
class GSettingsColorScheme final : public QObject {
  Q_OBJECT

 public:
  // The schema comes from `source` and the values from `backend`; null for the desktop's own.
  GSettingsColorScheme(GSettingsSchemaSource* source, GSettingsBackend* backend, QObject* parent = nullptr);
  ~GSettingsColorScheme() override;

  std::optional<DesktopColorScheme> value() const { return value_; }

 Q_SIGNALS:
  void changed();

 private:
  static void keyChanged(GSettings* settings, const char* key, void* self);
  void read();

  GSettings* interface_ = nullptr;
  bool hasColorScheme_ = false;
  bool hasGtkTheme_ = false;
  std::optional<DesktopColorScheme> value_;
};

}  // namespace pellumar::platform
