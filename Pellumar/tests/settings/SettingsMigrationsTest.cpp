#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/settings/SettingsMigrations.h"

namespace pellumar::app {
namespace {

namespace Formatting = TranscriptFormattingPreferences;

void writeFile(const QString& path, const QByteArray& json) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings files of a test identity as an older build left them: the identity's suite with
// the older formatting level and a chosen language, the standard file with the dictation
// shortcut, and none of the flags the migrations record.
struct OlderBuild {
  QTemporaryDir folder;
  QString identityPath = folder.filePath(QStringLiteral("com.pellumar.app.QA.keys.json"));
  QString standardPath = folder.filePath(QStringLiteral("com.pellumar.app.json"));

  OlderBuild() {
    writeFile(identityPath, R"({
      "Pellumar.instantRefine.mode": "agentPrompt",
      "Pellumar.formatting.mode": "smart",
      "Pellumar.languageProfile": {"$data": "eyJpbnB1dExhbmd1YWdlQ29kZSI6ImZyIiwib3V0cHV0TW9kZSI6InNwb2tlbkxhbmd1YWdlIn0="}
    })");
    writeFile(standardPath, R"({
      "Pellumar.dictationHotKey": {"$data": "eyJrZXlDb2RlIjo0OSwibW9kaWZpZXJzIjo2LCJrZXlMYWJlbCI6IlNwYWNlIn0="}
    })");
  }
};

TEST(SettingsMigrationsTest, AnOlderBuildsSettingsAreMigratedOnceAtStart) {
  OlderBuild older;
  {
    platform::JsonFileSettingsStore identity(older.identityPath);
    platform::JsonFileSettingsStore standard(older.standardPath);
    SettingsMigrations::runAtStart(identity, standard);
    // The older level holds a value, so it is what is migrated: agent prompt is clean with
    // spoken commands on.
    EXPECT_EQ(identity.stringValue(Formatting::preferenceKey), QStringLiteral("clean"));
    EXPECT_EQ(identity.boolValue(Formatting::voiceCommandsKey), true);
    EXPECT_EQ(identity.boolValue(Formatting::migratedKey), true);
    // An existing user: no first run, and the bar is shown as it was before the switch existed.
    EXPECT_EQ(identity.boolValue(OnboardingPreferences::completionKey), true);
    EXPECT_EQ(identity.boolValue(VornBarPreferences::showsAtAllTimesKey), true);
    EXPECT_EQ(identity.boolValue(VornBarPreferences::defaultMigrationKey), true);
    // The standard file keeps only its own keys.
    for (const auto& key : standard.allKeys()) EXPECT_EQ(key, OnboardingPreferences::earlierSetupStandardKey);
  }
  const QByteArray identityAfter = readFile(older.identityPath);
  const QByteArray standardAfter = readFile(older.standardPath);
  {
    platform::JsonFileSettingsStore identity(older.identityPath);
    platform::JsonFileSettingsStore standard(older.standardPath);
    SettingsMigrations::runAtStart(identity, standard);
  }
  EXPECT_EQ(readFile(older.identityPath), identityAfter) << "a second start rewrites nothing";
  EXPECT_EQ(readFile(older.standardPath), standardAfter);
  {
    // A user's later choices survive the next start.
    platform::JsonFileSettingsStore identity(older.identityPath);
    platform::JsonFileSettingsStore standard(older.standardPath);
    Formatting::save(TranscriptFormattingMode::off, identity);
    VornBarPreferences::setShowsAtAllTimes(false, identity);
    SettingsMigrations::runAtStart(identity, standard);
    EXPECT_EQ(Formatting::read(identity), TranscriptFormattingMode::off);
    EXPECT_FALSE(VornBarPreferences::showsAtAllTimes(identity));
  }
}

// The dictation shortcut only counts where it lives: in the identity's suite it is not a sign of
// an earlier set-up.
TEST(SettingsMigrationsTest, UnderATestIdentityTheShortcutInTheWrongFileIsNoEarlierSetUp) {
  QTemporaryDir folder;
  const QString identityPath = folder.filePath(QStringLiteral("identity.json"));
  const QString standardPath = folder.filePath(QStringLiteral("standard.json"));
  writeFile(identityPath, R"({"Pellumar.dictationHotKey": {"$data": "e30="}})");
  writeFile(standardPath, R"({})");
  platform::JsonFileSettingsStore identity(identityPath);
  platform::JsonFileSettingsStore standard(standardPath);
  SettingsMigrations::runAtStart(identity, standard);
  EXPECT_EQ(identity.boolValue(OnboardingPreferences::completionKey), false);
  EXPECT_FALSE(identity.contains(VornBarPreferences::showsAtAllTimesKey));
  EXPECT_EQ(identity.stringValue(Formatting::preferenceKey), QStringLiteral("clean")) << "a fresh store";
}

}  // namespace
}  // namespace pellumar::app
