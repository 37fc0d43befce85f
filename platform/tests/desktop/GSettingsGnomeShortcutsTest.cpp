/*
 * Checks how GSettingsGnomeShortcuts finds, adds and updates a custom shortcut, using compiled
 * test schemas and a memory backend. A shortcut lives in two places: a list of paths, and an entry
 * at each path with its name, command and binding. The fixture's helpers open their own GSettings
 * objects on the same source_ and backend_ as the class under test. They can thus set up shortcuts
 * beforehand and afterwards check what was stored, apart from what the class itself reports.
 */
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "gsettings/GSettingsGnomeShortcuts.h"

namespace pellumar::platform {
namespace {

// The two schemas of GNOME's settings daemon that hold custom shortcuts, as it installs them.
constexpr const char* mediaKeysSchemas = R"(<schemalist>
  <schema id="org.gnome.settings-daemon.plugins.media-keys" path="/org/gnome/settings-daemon/plugins/media-keys/">
    <key name="custom-keybindings" type="as"><default>[]</default></key>
  </schema>
  <schema id="org.gnome.settings-daemon.plugins.media-keys.custom-keybinding">
    <key name="name" type="s"><default>''</default></key>
    <key name="binding" type="s"><default>''</default></key>
    <key name="command" type="s"><default>''</default></key>
  </schema>
</schemalist>
)";

// The command is what marks an entry as the application's own: find() is given it, and a write
// reuses the entry that runs it.
const QString toggle = QStringLiteral("xdg-open pellumar://toggle");
// Cases append a suffix such as "custom0/". The closing slash belongs to the path, as GSettings
// requires paths to end with one.
const QString folder = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

// Compiled schemas in a folder of the test's own and settings kept in memory (what
// GSETTINGS_BACKEND=memory gives a program): the user's own settings are never touched.
class GnomeShortcutsFixture : public ::testing::Test {
 protected:
  // The table test calls this again for each case. Opening with WriteOnly truncates the earlier
  // file, so the schema text is not doubled.
  void SetUp() override {
    QFile file(schemas_.filePath(QStringLiteral("media-keys.gschema.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mediaKeysSchemas);
    file.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {schemas_.path()}), 0);
    GError* error = nullptr;
    // With no parent source, the lookups see just the schemas compiled here, whichever desktop
    // runs the test.
    source_ = g_settings_schema_source_new_from_directory(schemas_.path().toLocal8Bit().constData(), nullptr, FALSE, &error);
    ASSERT_NE(source_, nullptr) << (error ? error->message : "");
  }
  // Both pointers are spent after this. A test that calls it midway must assign a new backend_ and
  // run SetUp(), which replaces source_, before using the helpers again.
  void TearDown() override {
    if (source_) g_settings_schema_source_unref(source_);
    g_object_unref(backend_);
  }

  // The user's own shortcuts, as GNOME's keyboard settings would have written them.
  void userHas(const QString& path, const char* name, const char* command, const char* binding) {
    GSettingsSchema* entry = g_settings_schema_source_lookup(source_, GSettingsGnomeShortcuts::entrySchema, FALSE);
    // The entry schema has no path of its own, so the path must be given here; it decides which
    // shortcut the keys belong to.
    GSettings* settings = g_settings_new_full(entry, backend_, path.toUtf8().constData());
    g_settings_set_string(settings, "name", name);
    g_settings_set_string(settings, "command", command);
    g_settings_set_string(settings, "binding", binding);
    g_object_unref(settings);
    g_settings_schema_unref(entry);
    // The list is read, extended and written back, so earlier paths stay and their order is the
    // order of the calls.
    QStringList list = paths();
    list.push_back(path);
    setPaths(list);
  }

  QStringList paths() {
    GSettings* settings = listSettings();
    gchar** values = g_settings_get_strv(settings, GSettingsGnomeShortcuts::listKey);
    QStringList result;
    // The array ends with a null pointer. Its strings are copied into the result before g_strfreev
    // releases them.
    for (gchar** value = values; value && *value; ++value) result.push_back(QString::fromUtf8(*value));
    g_strfreev(values);
    g_object_unref(settings);
    return result;
  }
  void setPaths(const QStringList& list) {
    std::vector<QByteArray> bytes;
    std::vector<const gchar*> values;
    // The bytes own the UTF-8 text that the pointers refer to. They are all stored before the
    // first pointer is taken, and must outlive the g_settings_set_strv call.
    for (const QString& path : list) bytes.push_back(path.toUtf8());
    for (const QByteArray& path : bytes) values.push_back(path.constData());
    // GSettings finds the end of the array by this null, so an empty list is passed as a single
    // null.
    values.push_back(nullptr);
    GSettings* settings = listSettings();
    g_settings_set_strv(settings, GSettingsGnomeShortcuts::listKey, values.data());
    g_object_unref(settings);
  }
  // A key of the entry at `path`, read back as GNOME's settings daemon reads it.
  QString entryKey(const QString& path, const char* key) {
    GSettingsSchema* entry = g_settings_schema_source_lookup(source_, GSettingsGnomeShortcuts::entrySchema, FALSE);
    GSettings* settings = g_settings_new_full(entry, backend_, path.toUtf8().constData());
    // A key that was never written gives the schema's default, an empty string. The returned text
    // belongs to the caller and is freed once copied.
    gchar* value = g_settings_get_string(settings, key);
    QString result = QString::fromUtf8(value);
    g_free(value);
    g_object_unref(settings);
    g_settings_schema_unref(entry);
    return result;
  }

  // The caller owns the returned object and must unref it. The schema can be released at once
  // because the GSettings object keeps its own reference.
  GSettings* listSettings() {
    GSettingsSchema* list = g_settings_schema_source_lookup(source_, GSettingsGnomeShortcuts::listSchema, FALSE);
    GSettings* settings = g_settings_new_full(list, backend_, nullptr);
    g_settings_schema_unref(list);
    return settings;
  }

  QTemporaryDir schemas_;
  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = g_memory_settings_backend_new();
};

struct WriteCase {
  const char* name;
  // The user's own shortcuts before: path suffix, command.
  std::vector<std::pair<const char*, const char*>> before;
  // Compared in order: a new path is expected at the end of the list, not sorted in by number.
  QStringList expectedPaths;
  QString expectedTarget;
};

// The shortcut is added under the first free customN, never over a shortcut of the user's, and a
// second write updates the one that runs the same command instead of adding another.
TEST_F(GnomeShortcutsFixture, WritesTheKeysWithoutTouchingTheUsersShortcuts) {
  // In the second case 0 and 2 are taken, so 1 is the first free number and the list becomes
  // custom0, custom2, custom1. In the third, custom1 already runs the toggle command, so the list
  // keeps its two paths and custom1's binding changes from <Super>t to <Control><Alt>d.
  const WriteCase cases[] = {
      {"none yet", {}, {folder + "custom0/"}, folder + "custom0/"},
      {"the user has custom0 and custom2",
       {{"custom0/", "gnome-terminal"}, {"custom2/", "firefox"}},
       {folder + "custom0/", folder + "custom2/", folder + "custom1/"},
       folder + "custom1/"},
      {"ours is there already with other keys",
       {{"custom0/", "gnome-terminal"}, {"custom1/", "xdg-open pellumar://toggle"}},
       {folder + "custom0/", folder + "custom1/"},
       folder + "custom1/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty backend, or the paths of the previous one would still be listed.
    // SetUp() does not create the backend, so it is replaced by hand between the two calls.
    TearDown();
    backend_ = g_memory_settings_backend_new();
    SetUp();
    for (const auto& [suffix, command] : c.before) userHas(folder + suffix, "theirs", command, "<Super>t");

    GSettingsGnomeShortcuts shortcuts(source_, backend_);
    ASSERT_TRUE(shortcuts.isAvailable());
    const auto written =
        shortcuts.write({QStringLiteral("Pellumar dictation"), toggle, QStringLiteral("<Control><Alt>d")});
    ASSERT_TRUE(written);
    EXPECT_EQ(written.value(), c.expectedTarget);
    EXPECT_EQ(paths(), c.expectedPaths);
    EXPECT_EQ(entryKey(c.expectedTarget, "name"), QStringLiteral("Pellumar dictation"));
    EXPECT_EQ(entryKey(c.expectedTarget, "command"), toggle);
    EXPECT_EQ(entryKey(c.expectedTarget, "binding"), QStringLiteral("<Control><Alt>d"));
    for (const auto& [suffix, command] : c.before) {
      // This entry is the one the write is meant to change, so the check that it stayed the same
      // does not apply. In the third case that skips custom1 and still checks custom0.
      if (QString::fromUtf8(command) == toggle) continue;
      EXPECT_EQ(entryKey(folder + suffix, "command"), QString::fromUtf8(command)) << "the user's own is left alone";
      EXPECT_EQ(entryKey(folder + suffix, "binding"), QStringLiteral("<Super>t"));
    }
    const auto found = shortcuts.find(toggle);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->binding, QStringLiteral("<Control><Alt>d"));
  }
}

TEST_F(GnomeShortcutsFixture, ADesktopWithoutTheSchemaIsNotGnome) {
  // Another desktop's schemas: the interface settings are there, the media keys are not.
  QTemporaryDir other;
  QFile file(other.filePath(QStringLiteral("interface.gschema.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<schemalist><schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>true</default></key></schema></schemalist>)");
  file.close();
  ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {other.path()}), 0);
  GError* error = nullptr;
  // This source holds one schema, but neither of the two that shortcuts need. A null parent
  // matters here: on a GNOME machine a fallback could find the real ones.
  GSettingsSchemaSource* empty =
      g_settings_schema_source_new_from_directory(other.path().toLocal8Bit().constData(), nullptr, FALSE, &error);
  ASSERT_NE(empty, nullptr);
  GSettingsGnomeShortcuts shortcuts(empty, backend_);
  EXPECT_FALSE(shortcuts.isAvailable());
  const auto written = shortcuts.write({QStringLiteral("Pellumar dictation"), toggle, QStringLiteral("<Control><Alt>d")});
  ASSERT_FALSE(written);
  // Without the schemas, a write must come back as an error value with a message for the user, and
  // find() below must simply give nothing.
  EXPECT_EQ(written.error(), GnomeShortcutError::notGnome);
  EXPECT_FALSE(userMessage(written.error()).isEmpty());
  EXPECT_FALSE(shortcuts.find(toggle).has_value());
  // TearDown() releases source_, not this second source.
  g_settings_schema_source_unref(empty);
}

}  // namespace
}  // namespace pellumar::platform
