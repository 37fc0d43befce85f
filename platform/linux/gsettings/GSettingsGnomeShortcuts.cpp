/*
 * Finds and writes GNOME's custom keyboard shortcuts through GSettings. One key lists the paths of
 * the entries, and each entry is a settings object of its own at such a path, with a name, a
 * command and a binding. The constructor opens the list only when both schemas are installed, and
 * find and write check list_ before they touch either. Both recognise an entry by its command, so
 * writing a command already listed replaces that entry in place, while a new command gets a free
 * path that is then added to the list.
 */
#include "gsettings/GSettingsGnomeShortcuts.h"

#include <QStringList>

namespace pellumar::platform {

QString userMessage(GnomeShortcutError error) {
  switch (error) {
    case GnomeShortcutError::notGnome:
      return QStringLiteral("This desktop has no GNOME keyboard settings to add the shortcut to.");
    case GnomeShortcutError::locked:
      return QStringLiteral("GNOME's keyboard shortcuts are locked on this computer, so the shortcut could not be added.");
  }
  return {};
}

namespace gnomeshortcuts {
QString text(GSettings* settings, const char* key) {
  // GLib returns a newly allocated string, which is freed once Qt has copied it.
  gchar* value = g_settings_get_string(settings, key);
  QString result = QString::fromUtf8(value);
  g_free(value);
  return result;
}
}  // namespace gnomeshortcuts

GSettingsGnomeShortcuts::GSettingsGnomeShortcuts(GSettingsSchemaSource* source, GSettingsBackend* backend)
    : backend_(backend ? static_cast<GSettingsBackend*>(g_object_ref(backend)) : nullptr) {
  if (!source) source = g_settings_schema_source_get_default();
  if (!source) return;
  source_ = g_settings_schema_source_ref(source);
  GSettingsSchema* list = g_settings_schema_source_lookup(source_, listSchema, TRUE);
  // Kept until the destructor, since entry() builds settings from it; the list's schema is
  // released below because list_ holds its own reference.
  entrySchema_ = g_settings_schema_source_lookup(source_, entrySchema, TRUE);
  if (list && entrySchema_ && g_settings_schema_has_key(list, listKey)) {
    list_ = g_settings_new_full(list, backend_, nullptr);
  }
  if (list) g_settings_schema_unref(list);
}

GSettingsGnomeShortcuts::~GSettingsGnomeShortcuts() {
  if (list_) g_object_unref(list_);
  if (entrySchema_) g_settings_schema_unref(entrySchema_);
  if (backend_) g_object_unref(backend_);
  if (source_) g_settings_schema_source_unref(source_);
}

bool GSettingsGnomeShortcuts::isAvailable() const { return list_ != nullptr; }

// Needs list_ to be set, which find and write check first.
QStringList GSettingsGnomeShortcuts::paths() const {
  QStringList result;
  gchar** values = g_settings_get_strv(list_, listKey);
  for (gchar** value = values; value && *value; ++value) result.push_back(QString::fromUtf8(*value));
  g_strfreev(values);
  return result;
}

// The path must begin and end with a slash, as GLib requires; the caller checks that and must
// unref the result.
GSettings* GSettingsGnomeShortcuts::entry(const QString& path) const {
  return g_settings_new_full(entrySchema_, backend_, path.toUtf8().constData());
}

std::optional<DesktopCommandShortcut> GSettingsGnomeShortcuts::find(const QString& command) const {
  if (!list_) return std::nullopt;
  for (const QString& path : paths()) {
    // A path that is not a folder of the schema's own form cannot hold an entry.
    if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/'))) continue;
    GSettings* settings = entry(path);
    DesktopCommandShortcut shortcut{gnomeshortcuts::text(settings, "name"), gnomeshortcuts::text(settings, "command"),
                                    gnomeshortcuts::text(settings, "binding")};
    g_object_unref(settings);
    // The command must match exactly, and the first match in the list's order wins.
    if (shortcut.command == command) return shortcut;
  }
  return std::nullopt;
}

Expected<QString, GnomeShortcutError> GSettingsGnomeShortcuts::write(const DesktopCommandShortcut& shortcut) {
  if (!list_) return unexpected(GnomeShortcutError::notGnome);
  if (!g_settings_is_writable(list_, listKey)) return unexpected(GnomeShortcutError::locked);
  QStringList list = paths();
  QString target;
  for (const QString& path : list) {
    if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/'))) continue;
    GSettings* settings = entry(path);
    const bool ours = gnomeshortcuts::text(settings, "command") == shortcut.command;
    g_object_unref(settings);
    if (ours) {
      target = path;
      break;
    }
  }
  // Noted before the loop below fills target, after which a new entry could no longer be told from
  // an existing one.
  const bool added = target.isEmpty();
  // GNOME's own settings name new entries customN; the first N no entry uses is taken.
  for (int number = 0; target.isEmpty(); ++number) {
    // With custom0 and custom2 listed, custom0 is skipped and custom1 is taken.
    const QString candidate = QStringLiteral("%1custom%2/").arg(QLatin1String(entryFolder)).arg(number);
    if (!list.contains(candidate)) target = candidate;
  }
  GSettings* settings = entry(target);
  // Nothing has been written yet, so returning here leaves the entry and the list as they were.
  if (!g_settings_is_writable(settings, "binding")) {
    g_object_unref(settings);
    return unexpected(GnomeShortcutError::locked);
  }
  // Delayed, the three strings are held until g_settings_apply writes them together, so an
  // existing entry is not seen with its new name and old binding.
  g_settings_delay(settings);
  g_settings_set_string(settings, "name", shortcut.name.toUtf8().constData());
  g_settings_set_string(settings, "command", shortcut.command.toUtf8().constData());
  g_settings_set_string(settings, "binding", shortcut.binding.toUtf8().constData());
  g_settings_apply(settings);
  g_object_unref(settings);
  // The entry is filled in before it is listed, so whoever follows the list does not find an empty
  // one.
  if (added) {
    list.push_back(target);
    // bytes owns the UTF-8 text that values points into, so it must live until the call below; the
    // final null ends the array for GLib.
    std::vector<QByteArray> bytes;
    std::vector<const gchar*> values;
    for (const QString& path : list) bytes.push_back(path.toUtf8());
    for (const QByteArray& path : bytes) values.push_back(path.constData());
    values.push_back(nullptr);
    g_settings_set_strv(list_, listKey, values.data());
  }
  // GSettings writes asynchronously; this waits for the writes, which could otherwise be lost if
  // the program exited soon after.
  g_settings_sync();
  return target;
}

std::unique_ptr<GnomeCustomShortcuts> makeGnomeCustomShortcuts() {
  return std::make_unique<GSettingsGnomeShortcuts>(nullptr, nullptr);
}

}  // namespace pellumar::platform
