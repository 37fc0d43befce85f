/*
 * Checks GSettingsDisplayAccessibility against real GSettings calls, with schemas compiled for the
 * test and values held in a memory backend. A test first installs schemas, since source_ is null
 * until then, and builds the object on the same source_ and backend_ that write() uses. A written
 * value therefore reaches the object through the shared backend, before or after it is built.
 * Where Qt's `signals` macro is already defined, it is set aside while gio's headers, which use
 * that word as a member name, are read.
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
#include <QList>
#include <QTemporaryDir>
#include <memory>

#include "gsettings/GSettingsDisplayAccessibility.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::platform {
namespace {

// These are bare schema elements, so install() can put any choice of them into one schemalist. The
// two keys have opposite senses: high-contrast true means increased contrast, while
// enable-animations false means reduced motion.
constexpr const char* a11ySchema = R"(<schema id="org.gnome.desktop.a11y.interface" path="/org/gnome/desktop/a11y/interface/">
    <key name="high-contrast" type="b"><default>false</default></key>
  </schema>)";
constexpr const char* interfaceSchema = R"(<schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="enable-animations" type="b"><default>true</default></key>
  </schema>)";

// A compiled schema folder holding the given schemas, and settings kept in memory: the desktop's
// own settings are never read or written.
class GSettingsDisplayAccessibilityTest : public ::testing::Test {
 protected:
  void install(std::initializer_list<const char*> schemas) {
    QFile file(folder_.filePath(QStringLiteral("pellumar-test.gschema.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<schemalist>\n");
    for (const char* schema : schemas) file.write(schema);
    file.write("</schemalist>\n");
    // Closing flushes the text to disk before another process reads it.
    file.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {folder_.path()}), 0);
    GError* error = nullptr;
    // The null parent stops lookups from falling back to the schemas installed on the machine, so
    // a schema left out of install() really is missing.
    source_ = g_settings_schema_source_new_from_directory(folder_.path().toLocal8Bit().constData(), nullptr, FALSE, &error);
    ASSERT_NE(source_, nullptr) << (error ? error->message : "");
  }

  void write(const char* schemaId, const char* key, bool value) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source_, schemaId, FALSE);
    ASSERT_NE(schema, nullptr);
    // The null path makes GSettings use the path fixed in the schema, so a schema without one
    // could not be written here.
    GSettings* settings = g_settings_new_full(schema, backend_, nullptr);
    g_settings_set_boolean(settings, key, value);
    g_settings_sync();
    g_object_unref(settings);
    g_settings_schema_unref(schema);
  }

  // source_ is still null if install() did not reach the point of opening it, but backend_ exists
  // from construction on.
  void TearDown() override {
    if (source_) g_settings_schema_source_unref(source_);
    g_object_unref(backend_);
  }

  QTemporaryDir folder_;
  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = g_memory_settings_backend_new();
};

TEST_F(GSettingsDisplayAccessibilityTest, DefaultsAreStandardContrastWithMotion) {
  install({a11ySchema, interfaceSchema});
  GSettingsDisplayAccessibility accessibility(source_, backend_);
  EXPECT_FALSE(accessibility.increasedContrast());
  EXPECT_FALSE(accessibility.reduceMotion());
}

TEST_F(GSettingsDisplayAccessibilityTest, ReadsHighContrastAndAnimationsOffAtTheStart) {
  install({a11ySchema, interfaceSchema});
  // Both values are stored before the object exists, so they must be picked up without any change
  // signal.
  write("org.gnome.desktop.a11y.interface", "high-contrast", true);
  write("org.gnome.desktop.interface", "enable-animations", false);
  GSettingsDisplayAccessibility accessibility(source_, backend_);
  EXPECT_TRUE(accessibility.increasedContrast());
  EXPECT_TRUE(accessibility.reduceMotion());
}

TEST_F(GSettingsDisplayAccessibilityTest, SignalsEachChangeOnce) {
  install({a11ySchema, interfaceSchema});
  GSettingsDisplayAccessibility accessibility(source_, backend_);
  QList<bool> contrast;
  QList<bool> motion;
  QObject::connect(&accessibility, &DisplayAccessibility::increasedContrastChanged, [&](bool on) { contrast.append(on); });
  QObject::connect(&accessibility, &DisplayAccessibility::reduceMotionChanged, [&](bool on) { motion.append(on); });

  write("org.gnome.desktop.a11y.interface", "high-contrast", true);
  // The change may arrive later through the event loop, so the test waits for it. The assertion
  // also guards contrast.at(0) below.
  ASSERT_TRUE(testing::waitUntil([&] { return contrast.count() == 1; }, 30'000));
  EXPECT_TRUE(accessibility.increasedContrast());
  EXPECT_TRUE(contrast.at(0));

  write("org.gnome.desktop.interface", "enable-animations", false);
  ASSERT_TRUE(testing::waitUntil([&] { return motion.count() == 1; }, 30'000));
  EXPECT_TRUE(accessibility.reduceMotion());

  write("org.gnome.desktop.interface", "enable-animations", true);
  // Turning animations back on is a second change, so the count goes from 1 to 2 and
  // reduceMotion() returns to false.
  ASSERT_TRUE(testing::waitUntil([&] { return motion.count() == 2; }, 30'000));
  EXPECT_FALSE(accessibility.reduceMotion());
  // A change is told as it is read; anything it queued on this thread has run after this.
  ASSERT_TRUE(testing::runWorkQueuedBefore());
  // Still 1 after two animation changes: they must not be reported as contrast changes, nor the
  // first contrast change twice.
  EXPECT_EQ(contrast.count(), 1);
}

TEST_F(GSettingsDisplayAccessibilityTest, AMissingSchemaLeavesItsSettingOff) {
  // With the accessibility schema absent, contrast falls back to false while motion is still read
  // from its own schema.
  install({interfaceSchema});
  write("org.gnome.desktop.interface", "enable-animations", false);
  GSettingsDisplayAccessibility accessibility(source_, backend_);
  EXPECT_FALSE(accessibility.increasedContrast());
  EXPECT_TRUE(accessibility.reduceMotion());
}

TEST_F(GSettingsDisplayAccessibilityTest, NoSchemasLeaveBothOff) {
  install({});
  GSettingsDisplayAccessibility accessibility(source_, backend_);
  EXPECT_FALSE(accessibility.increasedContrast());
  EXPECT_FALSE(accessibility.reduceMotion());
}

}  // namespace
}  // namespace pellumar::platform
