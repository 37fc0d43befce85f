// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "gsettings/GSettingsColorScheme.h"

namespace pellumar::platform {

namespace {
constexpr const char* colorSchemeInterfaceSchema = "org.gnome.desktop.interface";
constexpr const char* gnomeColorSchemeKey = "color-scheme";
constexpr const char* gnomeGtkThemeKey = "gtk-theme";

QString stringOf(GSettings* settings, const char* key) {
  gchar* value = g_settings_get_string(settings, key);
  QString text = QString::fromUtf8(value);
  g_free(value);
  return text;
}
}  // namespace

GSettingsColorScheme::GSettingsColorScheme(GSettingsSchemaSource* source, GSettingsBackend* backend, QObject* parent)
    : QObject(parent) {
  if (!source) source = g_settings_schema_source_get_default();
  if (!source) return;
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, colorSchemeInterfaceSchema, TRUE);
  if (!schema) return;
  // color-scheme came with GNOME 42; an older desktop has only the theme's name.
  hasColorScheme_ = g_settings_schema_has_key(schema, gnomeColorSchemeKey);
  hasGtkTheme_ = g_settings_schema_has_key(schema, gnomeGtkThemeKey);
  if (hasColorScheme_ || hasGtkTheme_) interface_ = g_settings_new_full(schema, backend, nullptr);
  g_settings_schema_unref(schema);
  if (!interface_) return;
  // Reading a key is what subscribes to its changes, so each is read before it is watched.
  read();
  if (hasColorScheme_) g_signal_connect(interface_, "changed::color-scheme", G_CALLBACK(&keyChanged), this);
  if (hasGtkTheme_) g_signal_connect(interface_, "changed::gtk-theme", G_CALLBACK(&keyChanged), this);
}

GSettingsColorScheme::~GSettingsColorScheme() {
  if (!interface_) return;
  g_signal_handlers_disconnect_by_data(interface_, this);
  g_object_unref(interface_);
}

void GSettingsColorScheme::read() {
  const QString colorScheme = hasColorScheme_ ? stringOf(interface_, gnomeColorSchemeKey) : QString();
  const QString gtkTheme = hasGtkTheme_ ? stringOf(interface_, gnomeGtkThemeKey) : QString();
  value_ = DesktopColorSchemeReading::fromGnome(colorScheme, gtkTheme);
}

void GSettingsColorScheme::keyChanged(GSettings*, const char*, void* self) {
  auto* reader = static_cast<GSettingsColorScheme*>(self);
  const auto before = reader->value_;
  reader->read();
  if (reader->value_ != before) Q_EMIT reader->changed();
}

}  // namespace pellumar::platform

// The meta-object code is compiled with the class (platform/CMakeLists.txt says why).
#include "moc_GSettingsColorScheme.cpp"
