/*
 * Declares the GSettings implementation of GNOME's custom shortcuts, which holds its GLib objects
 * as raw pointers from constructor to destructor.
 */
#pragma once

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include "pellumar/platform/desktop/GnomeCustomShortcut.h"

namespace pellumar::platform {

// GNOME's custom shortcuts in the given schemas and backend (both null: the user's own).
class GSettingsGnomeShortcuts final : public GnomeCustomShortcuts {
 public:
  static constexpr const char* listSchema = "org.gnome.settings-daemon.plugins.media-keys";
  static constexpr const char* listKey = "custom-keybindings";
  static constexpr const char* entrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
  // The trailing slash matters: write appends the entry's own name directly, giving a path that
  // ends in custom-keybindings/custom0/.
  static constexpr const char* entryFolder = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

  GSettingsGnomeShortcuts(GSettingsSchemaSource* source, GSettingsBackend* backend);
  ~GSettingsGnomeShortcuts() override;
  // The destructor releases each reference once; a copy would release the same ones again.
  GSettingsGnomeShortcuts(const GSettingsGnomeShortcuts&) = delete;
  GSettingsGnomeShortcuts& operator=(const GSettingsGnomeShortcuts&) = delete;

  bool isAvailable() const override;
  std::optional<DesktopCommandShortcut> find(const QString& command) const override;
  Expected<QString, GnomeShortcutError> write(const DesktopCommandShortcut& shortcut) override;

 private:
  QStringList paths() const;
  // Returns a new reference that the caller must release.
  GSettings* entry(const QString& path) const;

  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = nullptr;
  GSettingsSchema* entrySchema_ = nullptr;
  // Null when either schema or the list key is missing; isAvailable reports just this.
  GSettings* list_ = nullptr;
};

}  // namespace pellumar::platform
