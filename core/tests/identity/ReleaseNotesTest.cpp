/*
 * Checks how a Markdown history becomes release entries, how the entries of one minor series are
 * chosen for a version, and how stored settings of retired features are deleted. The parsing tests
 * draw on a fixture file, inline strings and the bundled history. Series selection rests on the
 * number and minor version rules, which have a test of their own. The settings test runs its
 * removals in sequence on one store, so its counts depend on the steps before them.
 */
#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QFile>

#include "pellumar/core/identity/ReleaseNotes.h"
#include "pellumar/core/settings/RemovedFeaturePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/TestPaths.h"

namespace pellumar {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file fails
// to open, the failure is recorded and the text comes back empty.
QString fixture() {
  QFile file(QString::fromUtf8(testing::testDataFolder()) + QStringLiteral("/release-history.md"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return QString::fromUtf8(file.readAll());
}

// Keeps the order of the entries, so a comparison checks their order as well as which ones were
// chosen.
std::vector<QString> versions(const std::vector<ReleaseNotes>& entries) {
  std::vector<QString> result;
  for (const auto& entry : entries) result.push_back(entry.version);
  return result;
}

TEST(ReleaseNotes, ParsesTheHistoryIntoEntries) {
  const std::vector<ReleaseNotes> entries = ReleaseNotes::parse(fixture());
  // Has to be an ASSERT, since the lines below index entries up to 4 and would read past the end
  // of a shorter list.
  ASSERT_EQ(versions(entries), (std::vector<QString>{"1.5.0", "1.4.3", "1.4.2", "1.4.0", "1.4", "1.4.x"}));

  const ReleaseNotes expected{
      "1.4.2",
      QString("2025-03-01"),
      {
          {"Added",
           {"Hinglish profiles with their own models. - An indented bullet continues the item.", "Second item"}},
          {"Fixed", {"Crash when the microphone disappears."}},
      }};
  EXPECT_EQ(entries[2], expected);
  EXPECT_EQ(entries[1].date, std::nullopt) << "no date";
  EXPECT_EQ(entries[3].date, std::nullopt) << "a date without the dash";
  EXPECT_EQ(entries[4].date, std::nullopt) << "a dash without a date";
}

TEST(ReleaseNotes, ThreeLineHistory) {
  // arg replaces both %1 marks at once, so each pass builds the same three lines with a different
  // line ending.
  for (const char* newline : {"\n", "\r\n", "\r", "\u2028"}) {
    const QString text = QString("## [1.4.2] - 2025-03-01%1### Fixed%1- One fix").arg(QString::fromUtf8(newline));
    const auto entries = ReleaseNotes::parse(text);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (ReleaseNotes{"1.4.2", QString("2025-03-01"), {{"Fixed", {"One fix"}}}}));
  }
  EXPECT_TRUE(ReleaseNotes::parse("").empty());
  // An Unreleased heading makes no entry, and the bullets under it are dropped with it.
  EXPECT_TRUE(ReleaseNotes::parse("## [Unreleased]\n### Added\n- x").empty());
}

TEST(ReleaseNotes, SeriesKeepsTheMinorSeriesUpToTheVersion) {
  const QString text = fixture();
  // 1.5.0 belongs to another minor series and 1.4.3 is later than the version asked for, so both
  // drop out. 1.4.x stays: its x is not a number, which leaves 1 and 4, the same as 1.4.
  EXPECT_EQ(versions(ReleaseNotes::series(text, "1.4.2")), (std::vector<QString>{"1.4.2", "1.4.0", "1.4", "1.4.x"}));
  EXPECT_EQ(versions(ReleaseNotes::series(text, "1.4.3")),
            (std::vector<QString>{"1.4.3", "1.4.2", "1.4.0", "1.4", "1.4.x"}));
  // A lone 1 is its own minor version, and no entry in the fixture belongs to it.
  EXPECT_TRUE(ReleaseNotes::series(text, "1").empty());
  EXPECT_TRUE(ReleaseNotes::series(text, "").empty());

  const QString deep = "## [1.4.2.1]\n### Fixed\n- a\n## [1.4.2.0]\n### Fixed\n- b\n## [1.4.2]\n### Fixed\n- c\n";
  EXPECT_EQ(versions(ReleaseNotes::series(deep, "1.4.2")), (std::vector<QString>{"1.4.2.0", "1.4.2"}));
}

TEST(ReleaseNotes, VersionNumbers) {
  EXPECT_EQ(ReleaseNotes::versionNumbers("1.4.2"), (std::vector<qint64>{1, 4, 2}));
  EXPECT_EQ(ReleaseNotes::versionNumbers("2.0.beta.3"), (std::vector<qint64>{2, 0, 3}));
  // A piece that is not wholly a number is skipped, so 2rc does not yield a 2 and the empty piece
  // does not yield a 0.
  EXPECT_EQ(ReleaseNotes::versionNumbers("1..4.2rc"), (std::vector<qint64>{1, 4}));
  EXPECT_EQ(ReleaseNotes::minorVersion("1.4.2"), "1.4");
  EXPECT_EQ(ReleaseNotes::minorVersion("2"), "2");
  EXPECT_EQ(ReleaseNotes::minorVersion(""), "");
  EXPECT_EQ(ReleaseNotes::minorVersion("beta"), "");
}

TEST(ReleaseNotes, TheShippedHistoryIsBundledAndReadable) {
  const auto history = ReleaseNotes::bundledHistory();
  ASSERT_TRUE(history.has_value());
  const auto entries = ReleaseNotes::parse(*history);
  ASSERT_FALSE(entries.empty()) << "the shipped CHANGELOG.md holds at least one entry in the parser's grammar";
  // The first entry has to be found again when its own version is asked for.
  EXPECT_FALSE(ReleaseNotes::series(*history, entries.front().version).empty());
}

TEST(RemovedFeaturePreferences, RemovesRetiredKeysOnEveryLaunch) {
  InMemorySettingsStore store;
  store.setBool("Pellumar.agenticModeEnabled", true);
  store.setString("Pellumar.agenticMode.prompt", "x");
  store.setString("Pellumar.agenticModeLegacy", "stays");
  store.setString("Pellumar.writeMode.subMode", "rewrite");
  store.setString("Pellumar.languageProfile", "stays");

  // The two are agenticModeEnabled and agenticMode.prompt. agenticModeLegacy begins with the same
  // letters but has no dot after agenticMode, so matching on the bare prefix would wrongly delete
  // it.
  EXPECT_EQ(RemovedFeaturePreferences::removeAgenticMode(store), 2);
  // Only subMode was stored, so the result counts keys actually removed, not keys looked for.
  EXPECT_EQ(RemovedFeaturePreferences::removeCommandAndWriteModes(store), 1);
  EXPECT_EQ(store.allKeys().size(), 2);
  EXPECT_TRUE(store.contains("Pellumar.agenticModeLegacy"));
  EXPECT_TRUE(store.contains("Pellumar.languageProfile"));

  // The next launch finds nothing to do and records nothing.
  EXPECT_EQ(RemovedFeaturePreferences::removeAgenticMode(store), 0);
  EXPECT_EQ(RemovedFeaturePreferences::removeCommandAndWriteModes(store), 0);
  EXPECT_EQ(store.allKeys().size(), 2);

  // A key that comes back (an older build ran in between) goes again.
  for (const auto key : RemovedFeaturePreferences::commandAndWriteModeKeys) store.setBool(key, false);
  // All four listed keys were just stored as false and all four are counted: a key's presence
  // matters, not its value.
  EXPECT_EQ(RemovedFeaturePreferences::removeCommandAndWriteModes(store), 4);
  EXPECT_EQ(store.allKeys().size(), 2);
}

}  // namespace
}  // namespace pellumar
