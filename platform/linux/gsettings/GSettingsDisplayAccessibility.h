#pragma once

#include "pellumar/platform/desktop/DisplayAccessibility.h"

typedef struct _GSettings GSettings;
typedef struct _GSettingsBackend GSettingsBackend;
typedef struct _GSettingsSchemaSource GSettingsSchemaSource;

namespace pellumar::platform {

// Reads the two settings once and follows their change notifications, which GLib delivers on
// the main context that the Qt event loop runs.
class GSettingsDisplayAccessibility final : public DisplayAccessibility {
 public:
  // The schemas come from `source` and the values from `backend`; null for the desktop's own.
  GSettingsDisplayAccessibility(GSettingsSchemaSource* source, GSettingsBackend* backend);
  ~GSettingsDisplayAccessibility() override;

  bool increasedContrast() const override { return increasedContrast_; }
  bool reduceMotion() const override { return reduceMotion_; }

 private:
  static void contrastChanged(GSettings* settings, const char* key, void* self);
  static void animationsChanged(GSettings* settings, const char* key, void* self);

  GSettings* a11yInterface_ = nullptr;
  GSettings* interface_ = nullptr;
  bool increasedContrast_ = false;
  bool reduceMotion_ = false;
};

}  // namespace pellumar::platform
