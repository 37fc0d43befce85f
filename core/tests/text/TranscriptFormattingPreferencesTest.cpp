/*
 * Covers the formatting mode as a value and as a stored setting. The mode tests map each mode to
 * its names and to the two older levels, and back again. The preference tests use an in-memory
 * store and follow its life: the first load derives a mode from the older levels, writes it and
 * sets the migrated flag, and later loads read just the stored mode. A mode saved by hand before
 * that first load has to win over the older levels.
 */
#include <gtest/gtest.h>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

namespace Prefs = TranscriptFormattingPreferences;
using Mode = TranscriptFormattingMode;

// Each mode has to survive two round trips, through its raw string and through its pair of levels,
// since both stored forms are turned back into a mode.
TEST(TranscriptFormattingMode, WhatEachModeIsAndDoes) {
  struct Case {
    Mode mode;
    const char* rawValue;
    const char* displayName;
    InstantRefineMode instantRefine;
    VornIntelligenceMode vornIntelligence;
  };
  const Case cases[] = {
      {Mode::off, "off", "Verbatim", InstantRefineMode::off, VornIntelligenceMode::off},
      {Mode::clean, "clean", "Clean", InstantRefineMode::clean, VornIntelligenceMode::off},
      {Mode::smart, "smart", "Polished", InstantRefineMode::clean, VornIntelligenceMode::contextAware},
  };
  // Collects the modes in table order, so the comparison with allCases() checks order as well as
  // completeness. A new mode needs a row at the matching position.
  QList<Mode> listed;
  for (const Case& c : cases) {
    listed.append(c.mode);
    EXPECT_EQ(TranscriptFormattingModes::toString(c.mode), c.rawValue);
    EXPECT_EQ(TranscriptFormattingModes::fromString(c.rawValue), c.mode);
    EXPECT_EQ(TranscriptFormattingModes::displayName(c.mode), c.displayName);
    EXPECT_FALSE(TranscriptFormattingModes::detail(c.mode).isEmpty());
    EXPECT_EQ(TranscriptFormattingModes::instantRefineMode(c.mode), c.instantRefine) << c.rawValue;
    EXPECT_EQ(TranscriptFormattingModes::vornIntelligenceMode(c.mode), c.vornIntelligence) << c.rawValue;
    // The levels of a mode lead back to it.
    EXPECT_EQ(TranscriptFormattingModes::from(c.instantRefine, c.vornIntelligence), c.mode) << c.rawValue;
  }
  EXPECT_EQ(TranscriptFormattingModes::allCases(), listed);
  EXPECT_EQ(TranscriptFormattingModes::detail(Mode::off), "Your exact words, untouched.");
  // Parsing is strict: unknown names and a different letter case give nothing. The retired name
  // "cloud" is understood when preferences are loaded, not here.
  EXPECT_EQ(TranscriptFormattingModes::fromString("cloud"), std::nullopt);
  EXPECT_EQ(TranscriptFormattingModes::fromString("Smart"), std::nullopt);
}

// Covers pairs that no mode produces itself. An enhancement level other than off gives smart
// whatever the refine level is, so off with format is smart. Without one, agentPrompt falls back
// to clean. A missing enhancement level counts as off.
TEST(TranscriptFormattingMode, FromTheTwoLevels) {
  using IR = InstantRefineMode;
  using VI = VornIntelligenceMode;
  struct Case {
    IR instantRefine;
    std::optional<VI> vornIntelligence;
    Mode mode;
  };
  const Case cases[] = {
      {IR::off, std::nullopt, Mode::off},       {IR::off, VI::off, Mode::off},
      {IR::clean, std::nullopt, Mode::clean},   {IR::agentPrompt, std::nullopt, Mode::clean},
      {IR::agentPrompt, VI::off, Mode::clean},  {IR::off, VI::format, Mode::smart},
      {IR::off, VI::contextAware, Mode::smart}, {IR::agentPrompt, VI::contextAware, Mode::smart},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TranscriptFormattingModes::from(c.instantRefine, c.vornIntelligence), c.mode)
        << InstantRefineModes::toString(c.instantRefine).toStdString() << " + "
        << (c.vornIntelligence ? VornIntelligenceModes::toString(*c.vornIntelligence).toStdString() : "none");
  }
}

// Runs the migration on each mix of stored and absent values, then checks the returned mode and
// also what was written to the store.
TEST(TranscriptFormattingPreferences, TheFirstLoadDerivesTheModeFromTheOlderLevels) {
  struct Case {
    const char* instantRefine;     // nullptr: not stored
    const char* vornIntelligence;  // nullptr: not stored
    const char* storedMode;        // nullptr: not stored
    Mode mode;
    bool turnsOnVoiceCommands;
  };
  // An older level beats a mode already stored while the migrated flag is unset: "off" with a
  // stored "smart" loads as off. A missing refine level counts as clean. Voice commands are turned
  // on just for agentPrompt that ends up as clean; with contextAware the mode is smart and the
  // setting is left alone.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Mode::clean, false},  // a fresh installation
      {"off", nullptr, nullptr, Mode::off, false},
      {"clean", nullptr, nullptr, Mode::clean, false},
      {"agentPrompt", nullptr, nullptr, Mode::clean, true},
      {"agentPrompt", "off", nullptr, Mode::clean, true},
      {"agentPrompt", "contextAware", nullptr, Mode::smart, false},
      {"off", "format", nullptr, Mode::smart, false},
      {nullptr, "contextAware", nullptr, Mode::smart, false},
      {"off", "Format", nullptr, Mode::off, false},     // not a level: no enhancement
      {"bogus", nullptr, nullptr, Mode::clean, false},  // not a level: clean
      {nullptr, nullptr, "smart", Mode::smart, false},  // no older level to migrate: the mode stays
      {nullptr, nullptr, "off", Mode::off, false},
      {"off", nullptr, "smart", Mode::off, false},
  };
  for (const Case& c : cases) {
    // A new store for each row, because the first load sets the migrated flag and would stop the
    // next row from migrating.
    InMemorySettingsStore defaults;
    if (c.instantRefine) defaults.setString(Prefs::legacyInstantRefineKey, c.instantRefine);
    if (c.vornIntelligence) defaults.setString(Prefs::legacyVornIntelligenceKey, c.vornIntelligence);
    if (c.storedMode) defaults.setString(Prefs::preferenceKey, c.storedMode);
    const std::string label = std::string(c.instantRefine ? c.instantRefine : "-") + " / " +
                              (c.vornIntelligence ? c.vornIntelligence : "-") + " / " +
                              (c.storedMode ? c.storedMode : "-");

    EXPECT_EQ(Prefs::load(defaults), c.mode) << label;
    EXPECT_EQ(defaults.stringValue(Prefs::preferenceKey), TranscriptFormattingModes::toString(c.mode)) << label;
    EXPECT_EQ(defaults.boolValue(Prefs::migratedKey), true) << label;
    // Where the migration does not turn voice commands on, the key must stay absent. A stored
    // false would fail here, as it is a choice and not the lack of one.
    EXPECT_EQ(defaults.boolValue(Prefs::voiceCommandsKey), c.turnsOnVoiceCommands ? std::optional(true) : std::nullopt)
        << label;
    // The older levels stay where they were.
    EXPECT_EQ(defaults.contains(Prefs::legacyInstantRefineKey), c.instantRefine != nullptr) << label;
    EXPECT_EQ(defaults.contains(Prefs::legacyVornIntelligenceKey), c.vornIntelligence != nullptr) << label;
  }
}

TEST(TranscriptFormattingPreferences, AfterTheMigrationOnlyTheStoredModeIsRead) {
  struct Case {
    // A QVariant rather than a string, so that the last row can store a value of the wrong type.
    QVariant stored;
    Mode mode;
  };
  const Case cases[] = {
      {QStringLiteral("off"), Mode::off},     {QStringLiteral("clean"), Mode::clean},
      {QStringLiteral("smart"), Mode::smart}, {QStringLiteral("cloud"), Mode::smart},  // the retired name
      {QStringLiteral(""), Mode::clean},      {QStringLiteral("Smart"), Mode::clean},
      {QVariant(true), Mode::clean},
  };
  for (const Case& c : cases) {
    InMemorySettingsStore defaults;
    // Setting the flag by hand puts the store in the state that follows a migration.
    defaults.setBool(Prefs::migratedKey, true);
    defaults.setString(Prefs::legacyVornIntelligenceKey, "format");  // would give smart, but is not read
    defaults.setObject(Prefs::preferenceKey, c.stored);
    EXPECT_EQ(Prefs::load(defaults), c.mode) << c.stored.toString().toStdString();
    // Loading must not write back what it understood: "cloud" reads as smart and an unknown value
    // as clean, yet both stay in the store as they were.
    EXPECT_EQ(defaults.object(Prefs::preferenceKey), c.stored) << "loading rewrote " << c.stored.toString().toStdString();
  }
}

TEST(TranscriptFormattingPreferences, AModeSavedBeforeTheFirstLoadIsNotReplacedByTheMigration) {
  InMemorySettingsStore defaults;
  defaults.setString(Prefs::legacyInstantRefineKey, "agentPrompt");
  defaults.setString(Prefs::legacyVornIntelligenceKey, "contextAware");

  // The older levels would give smart, so a load that returns off shows that the saved mode was
  // kept. The second load checks that the first one did not leave a migration pending.
  Prefs::save(Mode::off, defaults);
  EXPECT_EQ(Prefs::load(defaults), Mode::off);
  EXPECT_EQ(Prefs::load(defaults), Mode::off);
  EXPECT_FALSE(defaults.contains(Prefs::voiceCommandsKey));

  Prefs::save(Mode::smart, defaults);
  Prefs::migrateIfNeeded(defaults);
  EXPECT_EQ(Prefs::load(defaults), Mode::smart);
}

}  // namespace
}  // namespace pellumar
