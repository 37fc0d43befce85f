/*
 * Runs the desktop's light or dark readings from plain text and numbers up to live sources. The
 * first tests call the pure functions, and the later ones build a reader for GSettings, for
 * kdeglobals or for the settings portal and change what lies behind it. Those sources are made by
 * the tests: a schema compiled into a temporary folder, a temporary file, a private bus daemon.
 * Readers report changes through a signal, so a test connects a counter, makes one change and
 * waits for the count before it looks at the value. The signals macro is lifted around the GIO
 * headers because Qt defines that word and GIO uses it as a field name.
 */
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include "dbus/PortalColorScheme.h"
#include "gsettings/GSettingsColorScheme.h"
#include "pellumar/platform/desktop/DesktopAppearance.h"
#include "pellumar/testing/WaitFor.h"
#include "xdg/KdeGlobalsColorScheme.h"

namespace pellumar::platform {
namespace {

using Scheme = DesktopColorScheme;
namespace Reading = DesktopColorSchemeReading;

// A number outside 0 to 2 is no error: 7 reads as no preference, just as 0 does.
TEST(DesktopColorSchemeReading, ThePortalsNumbers) {
  EXPECT_EQ(Reading::fromPortal(0), Scheme::noPreference);
  EXPECT_EQ(Reading::fromPortal(1), Scheme::dark);
  EXPECT_EQ(Reading::fromPortal(2), Scheme::light);
  EXPECT_EQ(Reading::fromPortal(7), Scheme::noPreference);
}

// An explicit prefer-dark or prefer-light wins whatever the theme is called, so "prefer-light"
// with "Adwaita-dark" is light. Any other scheme leaves it to the theme's name, and here the
// answer is light or dark, never noPreference, even when both strings are empty.
TEST(DesktopColorSchemeReading, GnomesSchemeThenItsTheme) {
  struct Case {
    const char* colorScheme;
    const char* gtkTheme;
    Scheme expected;
  };
  // The theme is dark by its ending, in either letter case: "Yaru-Dark" counts, while "Arc-Darker"
  // merely contains the word and stays light.
  const Case cases[] = {
      {"prefer-dark", "Adwaita", Scheme::dark},   {"prefer-light", "Adwaita-dark", Scheme::light},
      {"default", "Adwaita-dark", Scheme::dark},  {"default", "Yaru-Dark", Scheme::dark},
      {"default", "Adwaita", Scheme::light},      {"", "Arc-Darker", Scheme::light},
      {"", "", Scheme::light},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Reading::fromGnome(QString::fromLatin1(c.colorScheme), QString::fromLatin1(c.gtkTheme)), c.expected)
        << c.colorScheme << " " << c.gtkTheme;
}

// The window's colour outranks the scheme's name: 239,240,241 is light although the name is
// BreezeDark. Without that colour the name decides, and a name without "Dark", such as Breeze, is
// light. A component above 255, as in 300,0,0, is not a colour, and with no name to fall back on
// the result is noPreference, as for a file that has neither key.
TEST(DesktopColorSchemeReading, KdesWindowBackgroundThenItsSchemesName) {
  struct Case {
    const char* contents;
    Scheme expected;
  };
  const Case cases[] = {
      {"[Colors:Window]\nBackgroundNormal=32,35,38\n", Scheme::dark},
      {"[Colors:Window]\nBackgroundNormal = 239,240,241\n[General]\nColorScheme=BreezeDark\n", Scheme::light},
      {"[General]\nColorScheme=BreezeDark\n", Scheme::dark},
      {"[General]\nColorScheme=BreezeLight\n", Scheme::light},
      // A key of the same name in another group is not the window's.
      {"[Colors:View]\nBackgroundNormal=20,20,20\n[General]\nColorScheme=Breeze\n", Scheme::light},
      {"[Colors:Window]\nBackgroundNormal=300,0,0\n", Scheme::noPreference},
      {"[KDE]\nwidgetStyle=Breeze\n", Scheme::noPreference},
      {"", Scheme::noPreference},
  };
  for (const Case& c : cases) EXPECT_EQ(Reading::fromKdeGlobals(QString::fromLatin1(c.contents)), c.expected) << c.contents;
}

// The order of the list is the order of precedence. Both nullopt (the source has no answer) and
// noPreference (it answered without choosing) are passed over, so a later light or dark still
// counts. When nothing is left, and for an empty list, the result is noPreference and not nullopt.
TEST(DesktopColorSchemeReading, TheFirstSourceWithAPreferenceSpeaks) {
  EXPECT_EQ(Reading::chosen({Scheme::light, Scheme::dark, Scheme::dark}), Scheme::light);
  EXPECT_EQ(Reading::chosen({Scheme::noPreference, Scheme::dark, Scheme::light}), Scheme::dark);
  EXPECT_EQ(Reading::chosen({std::nullopt, std::nullopt, Scheme::light}), Scheme::light);
  EXPECT_EQ(Reading::chosen({std::nullopt, Scheme::noPreference, std::nullopt}), Scheme::noPreference);
  EXPECT_EQ(Reading::chosen({}), Scheme::noPreference);
}

// The value is a colon-separated list whose entries are compared whole and without regard to case:
// "X-Cinnamon:kde" matches by its second entry, "KDEish" does not match.
TEST(DesktopColorSchemeReading, AKdeSessionIsNamedInTheCurrentDesktop) {
  EXPECT_TRUE(Reading::isKdeSession(QStringLiteral("KDE")));
  EXPECT_TRUE(Reading::isKdeSession(QStringLiteral("X-Cinnamon:kde")));
  EXPECT_FALSE(Reading::isKdeSession(QStringLiteral("ubuntu:GNOME")));
  EXPECT_FALSE(Reading::isKdeSession(QStringLiteral("KDEish")));
  EXPECT_FALSE(Reading::isKdeSession(QString()));
}

// The defaults matter to the tests: a key not yet written reads as 'default' or 'Adwaita', which
// together mean light. The id is the one that write() looks up.
constexpr const char* colorSchemeSchemas = R"(<schemalist><schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="color-scheme" type="s"><default>'default'</default></key>
    <key name="gtk-theme" type="s"><default>'Adwaita'</default></key>
  </schema></schemalist>)";

// A compiled schema of GNOME's interface settings, values kept in memory: the desktop's own
// settings are never read or written.
class GSettingsColorSchemeTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test's body, but TearDown still runs, so it has to cope with
  // a half-built fixture.
  void SetUp() override {
    QFile file(folder_.filePath(QStringLiteral("pellumar-test.gschema.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(colorSchemeSchemas);
    // Closing flushes the XML to disk; the compiler below is another process and would otherwise
    // find an incomplete file.
    file.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {folder_.path()}), 0);
    GError* error = nullptr;
    // The null parent keeps lookups inside this folder: a schema that is absent here is not found
    // among the installed ones instead.
    source_ = g_settings_schema_source_new_from_directory(folder_.path().toLocal8Bit().constData(), nullptr, FALSE, &error);
    ASSERT_NE(source_, nullptr) << (error ? error->message : "");
  }

  // Writes through a short-lived GSettings on the shared backend_, so a reader built on the same
  // backend is notified as if another program had made the change.
  void write(const char* key, const char* value) {
    GSettingsSchema* schema = g_settings_schema_source_lookup(source_, "org.gnome.desktop.interface", FALSE);
    GSettings* settings = g_settings_new_full(schema, backend_, nullptr);
    g_settings_set_string(settings, key, value);
    g_settings_sync();
    g_object_unref(settings);
    g_settings_schema_unref(schema);
  }

  // source_ is still null if SetUp stopped early, whereas backend_ is made with the fixture itself
  // and needs no check.
  void TearDown() override {
    if (source_) g_settings_schema_source_unref(source_);
    g_object_unref(backend_);
  }

  QTemporaryDir folder_;
  GSettingsSchemaSource* source_ = nullptr;
  GSettingsBackend* backend_ = g_memory_settings_backend_new();
};

// The first write comes before the reader exists, so its value must be there on construction,
// without any event loop running. The counter is connected after that and counts later changes
// only.
TEST_F(GSettingsColorSchemeTest, ReadsAtTheStartAndFollowsEachChange) {
  write("color-scheme", "prefer-dark");
  GSettingsColorScheme gnome(source_, backend_);
  EXPECT_EQ(gnome.value(), Scheme::dark);
  int changes = 0;
  QObject::connect(&gnome, &GSettingsColorScheme::changed, [&] { ++changes; });

  // With the scheme back at "default" the theme decides, and gtk-theme still has its default,
  // Adwaita: light.
  write("color-scheme", "default");
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 1; }, 30'000));
  EXPECT_EQ(gnome.value(), Scheme::light);

  // Only the theme changes here, which shows that the reader follows both keys and not just
  // color-scheme.
  write("gtk-theme", "Adwaita-dark");
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 2; }, 30'000));
  EXPECT_EQ(gnome.value(), Scheme::dark);
}

// The folder holds a valid schema under another id, with a color-scheme key that says prefer-dark.
// The reader must neither take that value nor create settings for the absent schema, since GLib
// aborts the process on that; it answers nullopt.
TEST(GSettingsColorScheme, AMissingSchemaSaysNothing) {
  QTemporaryDir folder;
  QFile file(folder.filePath(QStringLiteral("pellumar-test.gschema.xml")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"(<schemalist><schema id="org.pellumar.other" path="/org/pellumar/other/">
      <key name="color-scheme" type="s"><default>'prefer-dark'</default></key></schema></schemalist>)");
  file.close();
  ASSERT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {folder.path()}), 0);
  GSettingsSchemaSource* source =
      g_settings_schema_source_new_from_directory(folder.path().toLocal8Bit().constData(), nullptr, FALSE, nullptr);
  ASSERT_NE(source, nullptr);
  GSettingsBackend* backend = g_memory_settings_backend_new();
  {
    // The inner block destroys the reader before the test drops its references to the backend and
    // the schema source.
    GSettingsColorScheme gnome(source, backend);
    EXPECT_EQ(gnome.value(), std::nullopt);
  }
  g_object_unref(backend);
  g_settings_schema_source_unref(source);
}

// The file does not exist when the reader is built, so its later creation has to be noticed as
// well as its replacement.
TEST(KdeGlobalsColorScheme, ReadsTheFileAndFollowsItsReplacement) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("kdeglobals"));
  KdeGlobalsColorScheme kde(path);
  EXPECT_EQ(kde.value(), std::nullopt);
  int changes = 0;
  QObject::connect(&kde, &KdeGlobalsColorScheme::changed, [&] { ++changes; });

  // Written as KDE writes it: a new file renamed over the old.
  const auto replace = [&](const QByteArray& contents) {
    // QSaveFile writes to a temporary file and renames it at commit. The path then names a
    // different file each time, so a watch tied to the first one alone would miss the second
    // replacement.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    ASSERT_TRUE(file.commit());
  };
  replace("[General]\nColorScheme=BreezeDark\n[Colors:Window]\nBackgroundNormal=32,35,38\n");
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 1; }, 30'000));
  EXPECT_EQ(kde.value(), Scheme::dark);

  replace("[General]\nColorScheme=BreezeLight\n[Colors:Window]\nBackgroundNormal=239,240,241\n");
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 2; }, 30'000));
  EXPECT_EQ(kde.value(), Scheme::light);
}

// Read on the main thread: a FIFO another program left in kdeglobals' place gives no answer at
// once, without waiting for a writer, and the real file that replaces it is read.
TEST(KdeGlobalsColorScheme, AFifoInTheFilesPlaceIsNoAnswerWithoutWaiting) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("kdeglobals"));
  // Nobody has the FIFO open for writing, so an ordinary blocking open for reading would hang in
  // the reader's constructor and the test would never get past it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  KdeGlobalsColorScheme kde(path);
  EXPECT_EQ(kde.value(), std::nullopt);
  int changes = 0;
  QObject::connect(&kde, &KdeGlobalsColorScheme::changed, [&] { ++changes; });
  QSaveFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[General]\nColorScheme=BreezeDark\n[Colors:Window]\nBackgroundNormal=32,35,38\n");
  // The rename puts a regular file where the FIFO was; nothing is written into the FIFO itself.
  ASSERT_TRUE(file.commit());
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 1; }, 30'000));
  EXPECT_EQ(kde.value(), Scheme::dark);
}

// The appearance portal's settings, as a desktop's portal answers them: Read wraps the value in
// two variants, and a change goes out as SettingChanged.
class FakePortal final : public QDBusVirtualObject {
 public:
  FakePortal(QDBusConnection bus, quint32 colorScheme) : bus_(std::move(bus)), colorScheme_(colorScheme) {}

  // Returning false leaves a message to Qt as unhandled; an error reply sent from here still
  // counts as handled and returns true.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != QLatin1String("org.freedesktop.portal.Settings") ||
        message.member() != QLatin1String("Read"))
      return false;
    // value() yields an empty variant for a missing argument, so a call with too few arguments
    // ends in NotFound instead of reading past the list.
    const QStringList where = {message.arguments().value(0).toString(), message.arguments().value(1).toString()};
    if (where != QStringList{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")}) {
      connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                               QStringLiteral("Requested setting not found")));
      return true;
    }
    const QVariant inner = QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme_)));
    connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
    return true;
  }

  QString introspect(const QString&) const override { return {}; }

  // The signal goes out for whatever namespace is given, but the stored value follows the
  // appearance namespace only, so a later Read is unaffected by the others. Unlike the reply to
  // Read, the signal wraps the number in one variant.
  void change(const QString& settingNamespace, quint32 colorScheme) {
    if (settingNamespace == QLatin1String("org.freedesktop.appearance")) colorScheme_ = colorScheme;
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    signal << settingNamespace << QStringLiteral("color-scheme")
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(colorScheme)));
    bus_.send(signal);
  }

 private:
  QDBusConnection bus_;
  quint32 colorScheme_;
};

// A session bus of the test's own, ended with the test.
class PortalColorSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    // With --nofork the daemon stays the process that QProcess started, so TearDown can end it;
    // --print-address=1 makes it write its address to standard output.
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    daemon_.start();
    ASSERT_TRUE(daemon_.waitForStarted(10'000));
    // Waits for a complete line, since a partial read could cut the address short. Each try gives
    // the pipe up to 50 ms.
    ASSERT_TRUE(testing::waitUntil([&] {
      daemon_.waitForReadyRead(50);
      return daemon_.canReadLine();
    }, 30'000));
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    ASSERT_FALSE(address_.isEmpty());
  }

  void TearDown() override {
    // Connections are closed while the daemon still runs. A name can be listed twice, and the
    // second time there is nothing left to close.
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished(10'000);
  }

  // Qt keeps connections by name: a new name opens one to the private bus, a name already in use
  // returns the existing connection.
  QDBusConnection connect(const QString& name) {
    connections_.append(name);
    return QDBusConnection::connectToBus(address_, name);
  }

  // The portal on a connection of its own, as another process would serve it.
  std::unique_ptr<FakePortal> servePortal(quint32 colorScheme) {
    QDBusConnection bus = connect(QStringLiteral("portal"));
    auto portal = std::make_unique<FakePortal>(bus, colorScheme);
    // The object is registered before the service name is taken, so whoever finds the name on the
    // bus also finds the object. These are EXPECTs because an ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal.get()));
    EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    return portal;
  }

  QProcess daemon_;
  QString address_;
  QStringList connections_;
};

TEST_F(PortalColorSchemeTest, ReadsThePreferenceAndFollowsItsChanges) {
  auto portal = servePortal(1);
  PortalColorScheme scheme(connect(QStringLiteral("application")));
  int changes = 0;
  QObject::connect(&scheme, &PortalColorScheme::changed, [&] { ++changes; });
  // The portal's answer arrives as a change.
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 1; }, 30'000));
  EXPECT_EQ(scheme.value(), Scheme::dark);

  portal->change(QStringLiteral("org.freedesktop.appearance"), 2);
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 2; }, 30'000));
  EXPECT_EQ(scheme.value(), Scheme::light);

  // Another namespace's key of the same name is not the appearance.
  portal->change(QStringLiteral("org.gnome.desktop.interface"), 1);
  // Both signals leave on one connection and arrive in order. Had the GNOME one been counted, the
  // third change would have brought dark, or the count would have run past 3, so waiting for 3 and
  // then checking for noPreference rules it out without a pause.
  portal->change(QStringLiteral("org.freedesktop.appearance"), 0);
  ASSERT_TRUE(testing::waitUntil([&] { return changes == 3; }, 30'000));
  EXPECT_EQ(scheme.value(), Scheme::noPreference);
}

TEST_F(PortalColorSchemeTest, NoPortalOnTheBusSaysNothing) {
  PortalColorScheme scheme(connect(QStringLiteral("application")));
  // The bus answers that no one has the portal's name; what it answers is nothing. It answers
  // one connection in order: once a ping sent after the question is answered, the question's
  // answer is on its way to this thread's event loop, and has been handled once the work queued
  // there by then has run.
  QDBusConnection sameConnection = connect(QStringLiteral("application"));
  const QDBusMessage ping = sameConnection.call(QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
      QStringLiteral("Ping")));
  // A real reply proves that the bus was up and answering, so the nullopt below comes from the
  // absent portal and not from a dead connection.
  ASSERT_EQ(ping.type(), QDBusMessage::ReplyMessage);
  ASSERT_TRUE(testing::runWorkQueuedBefore());
  EXPECT_EQ(scheme.value(), std::nullopt);
}

// The socket path does not exist, so the reader is handed a connection that never opened; it must
// construct without failing and have no answer.
TEST(PortalColorScheme, NoBusSaysNothing) {
  PortalColorScheme scheme(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/pellumar-no-bus"),
                                                         QStringLiteral("nowhere")));
  EXPECT_EQ(scheme.value(), std::nullopt);
  QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
}

}  // namespace
}  // namespace pellumar::platform
