/*
 * Checks the four learning switches against an in-memory settings store: their values when nothing
 * is stored, the keys and types they are written with, and how stored values of other kinds are
 * read. The preferences object works directly on the store it is given, so several objects over
 * one store see the same state. The store is declared first in each test and so outlives the
 * objects that use it.
 */
#include "pellumar/core/learning/LocalLearningPreferences.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

using Preferences = LocalLearningPreferences;

// The order of the members is the order in which read() fills them.
struct Switches {
  bool applies, analyzes, repairs, checks;
};

Switches read(const Preferences& preferences) {
  // The values are matched to the members by position. All four are bool, so swapping two of them
  // would still compile and mix up the switches.
  return {preferences.appliesCorrectionRules(), preferences.analyzesHistory(), preferences.repairsSoundAlikes(),
          preferences.checksWordsByEar()};
}

TEST(LocalLearningPreferencesTest, AFreshStoreHasEverySwitchOnButSoundAlikeRepair) {
  InMemorySettingsStore defaults;
  // The temporary preferences object lives until the end of this statement, and the four values
  // are copied out before that.
  const Switches fresh = read(Preferences(defaults));
  EXPECT_TRUE(fresh.applies);
  EXPECT_TRUE(fresh.analyzes);
  EXPECT_FALSE(fresh.repairs);
  EXPECT_TRUE(fresh.checks);
}

TEST(LocalLearningPreferencesTest, WritesAreBooleansUnderTheirKeysAndSeenByEveryInstance) {
  InMemorySettingsStore defaults;
  Preferences writer(defaults);
  // Created before the writes, so a copy of the values taken at construction would make the checks
  // below fail.
  const Preferences reader(defaults);
  // Each switch is set to the opposite of its value in a fresh store, so a setter that wrote
  // nothing would be noticed.
  writer.setAppliesCorrectionRules(false);
  writer.setAnalyzesHistory(false);
  writer.setRepairsSoundAlikes(true);
  writer.setChecksWordsByEar(false);
  // The keys are spelled out here instead of using the class constants. Renaming a key would
  // orphan the values users have already stored, and a test using the constants would not notice.
  EXPECT_EQ(defaults.object("Pellumar.learning.appliesCorrectionRules"), QVariant(false));
  EXPECT_EQ(defaults.object("Pellumar.learning.analyzesHistory"), QVariant(false));
  EXPECT_EQ(defaults.object("Pellumar.learning.repairsSoundAlikes"), QVariant(true));
  EXPECT_EQ(defaults.object("Pellumar.learning.checksWordsByEar"), QVariant(false));
  const Switches changed = read(reader);
  EXPECT_FALSE(changed.applies);
  EXPECT_FALSE(changed.analyzes);
  EXPECT_TRUE(changed.repairs);
  EXPECT_FALSE(changed.checks);
}

// The store's own reading of a stored value decides three switches; the word check counts only a
// value that is exactly a Boolean and stays on for anything else.
TEST(LocalLearningPreferencesTest, StoredValuesOfOtherKindsAreReadPerSwitch) {
  struct Row {
    const char* name;
    QVariant stored;
    bool applies;  // also what analyzesHistory reads
    bool repairs;
    bool checks;
  };
  // A stored string reads as off for the first three switches, even "true", although two of them
  // are on when nothing is stored. The word check is turned off by false, 0 and 0.0 alone among
  // these rows.
  const Row rows[] = {
      {"true", QVariant(true), true, true, true},
      {"false", QVariant(false), false, false, false},
      {"one", QVariant(1), true, true, true},
      {"zero", QVariant(0), false, false, false},
      {"two", QVariant(2), true, true, true},
      {"half", QVariant(0.5), true, true, true},
      {"zero double", QVariant(0.0), false, false, false},
      {"string true", QVariant(QStringLiteral("true")), false, false, true},
      {"string no", QVariant(QStringLiteral("no")), false, false, true},
      {"string zero", QVariant(QStringLiteral("0")), false, false, true},
      {"data", QVariant(QByteArray("1")), false, false, true},
      {"list", QVariant(QStringList{QStringLiteral("x")}), false, false, true},
  };
  for (const Row& row : rows) {
    // A new store for each row keeps a value of the previous row from leaking into this one.
    InMemorySettingsStore defaults;
    for (const QString& key : {Preferences::appliesCorrectionRulesKey, Preferences::analyzesHistoryKey,
                               Preferences::repairsSoundAlikesKey, Preferences::checksWordsByEarKey}) {
      defaults.setObject(key, row.stored);
    }
    const Switches switches = read(Preferences(defaults));
    EXPECT_EQ(switches.applies, row.applies) << row.name;
    EXPECT_EQ(switches.analyzes, row.applies) << row.name;
    EXPECT_EQ(switches.repairs, row.repairs) << row.name;
    EXPECT_EQ(switches.checks, row.checks) << row.name;
  }
}

}  // namespace
}  // namespace pellumar
