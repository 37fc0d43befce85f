// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "gsettings/GSettingsDisplayAccessibility.h"

namespace pellumar::platform {

namespace {
constexpr const char* a11yInterfaceSchema = "org.gnome.desktop.a11y.interface";
constexpr const char* highContrastKey = "high-contrast";
constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* enableAnimationsKey = "enable-animations";

// The settings of `schemaId` when the schema is installed and has `key`; null otherwise.
GSettings* open(GSettingsSchemaSource* source, GSettingsBackend* backend, const char* schemaId, const char* key) {
  // A null source means the default one, and that too is null when the system has no compiled
  // schemas. The TRUE in the lookup also searches the parent sources.
  if (!source) source = g_settings_schema_source_get_default();
  if (!source) return nullptr;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
  if (!schema) return nullptr;
  GSettings* settings = nullptr;
  // GLib aborts the program when a key missing from the schema is read, so the key is checked
  // before any settings object exists. That object keeps its own reference to the schema, which is
  // why ours can be dropped right after.
  if (g_settings_schema_has_key(schema, key)) settings = g_settings_new_full(schema, backend, nullptr);
  g_settings_schema_unref(schema);
  return settings;
}
}  // namespace

// The two settings are opened independently: a desktop without one of them still gets the other,
// and the missing one keeps its false default.
GSettingsDisplayAccessibility::GSettingsDisplayAccessibility(GSettingsSchemaSource* source, GSettingsBackend* backend)
    : a11yInterface_(open(source, backend, a11yInterfaceSchema, highContrastKey)),
      interface_(open(source, backend, interfaceSchema, enableAnimationsKey)) {
  // Reading a key is what subscribes to its changes, so each is read before it is watched.
  if (a11yInterface_) {
    increasedContrast_ = g_settings_get_boolean(a11yInterface_, highContrastKey);
    g_signal_connect(a11yInterface_, "changed::high-contrast", G_CALLBACK(&contrastChanged), this);
  }
  if (interface_) {
    // The key has the opposite sense: enable-animations = false gives reduceMotion_ = true.
    reduceMotion_ = !g_settings_get_boolean(interface_, enableAnimationsKey);
    g_signal_connect(interface_, "changed::enable-animations", G_CALLBACK(&animationsChanged), this);
  }
}

GSettingsDisplayAccessibility::~GSettingsDisplayAccessibility() {
  for (GSettings* settings : {a11yInterface_, interface_}) {
    if (!settings) continue;
    // Both handlers were connected with `this` as their data. They go before the reference does,
    // because the settings object could outlive this one if something else holds it, and would
    // then call into a destroyed object.
    g_signal_handlers_disconnect_by_data(settings, this);
    g_object_unref(settings);
  }
}

void GSettingsDisplayAccessibility::contrastChanged(GSettings* settings, const char* key, void* self) {
  auto* accessibility = static_cast<GSettingsDisplayAccessibility*>(self);
  const bool value = g_settings_get_boolean(settings, key);
  // A notification that leaves the value as it was emits nothing. The field is set before the
  // signal, so a slot that asks increasedContrast() gets the new value.
  if (value == accessibility->increasedContrast_) return;
  accessibility->increasedContrast_ = value;
  emit accessibility->increasedContrastChanged(value);
}

void GSettingsDisplayAccessibility::animationsChanged(GSettings* settings, const char* key, void* self) {
  auto* accessibility = static_cast<GSettingsDisplayAccessibility*>(self);
  // Negated as in the constructor, so that it compares with reduceMotion_: animations switched off
  // read false, value becomes true, and reduceMotionChanged(true) follows.
  const bool value = !g_settings_get_boolean(settings, key);
  if (value == accessibility->reduceMotion_) return;
  accessibility->reduceMotion_ = value;
  emit accessibility->reduceMotionChanged(value);
}

std::unique_ptr<DisplayAccessibility> makeDesktopDisplayAccessibility() {
  return std::make_unique<GSettingsDisplayAccessibility>(nullptr, nullptr);
}

}  // namespace pellumar::platform
