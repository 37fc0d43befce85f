/*
 * Checks how the bar's size and its visibility switch are stored and read back. Sizes are clamped
 * both when saved and when read, so a bad value already in the store cannot reach the caller. The
 * visibility switch has a one-time migration that depends on whether the first run was completed
 * and on whether a choice is already stored. Its marker key makes later runs do nothing, which the
 * last two tests check by migrating twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Width is held to 112..268 and height to 26..44, each by itself. Negative infinity also takes the
// upper bound, unlike -5, which is finite and goes to the lower one.
TEST(VornBarSize, ClampsEachComponentAndTakesTheUpperBoundForNonFiniteValues) {
  struct Case {
    VornBarSize stored;
    VornBarSize read;
  };
  const Case cases[] = {
      {{500, 10}, {268, 26}},         {{50, 30}, {112, 30}},          {{200, 36}, {200, 36}},
      {{nan, nan}, {268, 44}},        {{infinity, -5}, {268, 26}},    {{-infinity, -infinity}, {268, 44}},
      {{112, 26}, VornBarSize::minimum()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.width << " x " << c.stored.height);
    EXPECT_EQ(c.stored.clamped(), c.read);
  }
  // As the standard size is the maximum, a non-finite component reads as the standard one.
  EXPECT_EQ(VornBarSize::standard(), VornBarSize::maximum());
}

TEST(VornBarPreferences, ReadsStoredSizesClampedAndTreatsNonNumbersAsAbsent) {
  InMemorySettingsStore defaults;
  EXPECT_EQ(VornBarPreferences::size(defaults), VornBarSize::standard());

  defaults.setDouble(VornBarPreferences::widthKey, 500);
  defaults.setDouble(VornBarPreferences::heightKey, 10);
  EXPECT_EQ(VornBarPreferences::size(defaults), (VornBarSize{268, 26}));

  defaults.setDouble(VornBarPreferences::widthKey, 50);
  // Text is not parsed as a number, so the height counts as absent and takes its default of 44,
  // while the width is still read and raised from 50 to 112.
  defaults.setString(VornBarPreferences::heightKey, QStringLiteral("30"));
  EXPECT_EQ(VornBarPreferences::size(defaults), (VornBarSize{112, 44}));

  // 150 would be a valid width, but as text it is ignored and the default 268 is used.
  defaults.setString(VornBarPreferences::widthKey, QStringLiteral("150"));
  defaults.setDouble(VornBarPreferences::heightKey, nan);
  EXPECT_EQ(VornBarPreferences::size(defaults), (VornBarSize{268, 44}));
  // The out-of-range value itself stays stored until the size is saved again.
  EXPECT_TRUE(std::isnan(*defaults.doubleValue(VornBarPreferences::heightKey)));
}

TEST(VornBarPreferences, StoresTheClampedSizeAndResetGivesTheStandardOne) {
  InMemorySettingsStore defaults;
  // Clamping happens before the write: the store receives 268 and 26, never infinity or -5.
  VornBarPreferences::setSize({infinity, -5}, defaults);
  EXPECT_EQ(defaults.doubleValue(VornBarPreferences::widthKey), 268.0);
  EXPECT_EQ(defaults.doubleValue(VornBarPreferences::heightKey), 26.0);

  VornBarPreferences::resetSize(defaults);
  // Resetting removes the keys instead of writing 268 and 44, so the size follows the default
  // again.
  EXPECT_FALSE(defaults.contains(VornBarPreferences::widthKey));
  EXPECT_FALSE(defaults.contains(VornBarPreferences::heightKey));
  EXPECT_EQ(VornBarPreferences::size(defaults), (VornBarSize{268, 44}));
}

TEST(VornBarPreferences, ShowAtAllTimesMigrationRunsOnceAndKeepsAnExplicitChoice) {
  // Three states are needed because a stored false is a choice to be kept, while a missing flag
  // leaves the migration free to decide.
  enum class Flag { absent, on, off };
  struct Case {
    const char* name;
    bool onboardingComplete;
    Flag flag;
    bool alreadyMigrated;
    bool expectedFlag;
    // Tells a written false from a mere default: both read as off, but only the explicit choice
    // leaves the key in the store.
    bool flagStored;
  };
  const Case cases[] = {
      {"finished first run before the flag existed", true, Flag::absent, false, true, true},
      {"first run not finished", false, Flag::absent, false, false, false},
      {"explicitly off", true, Flag::off, false, false, true},
      {"explicitly on", false, Flag::on, false, true, true},
      {"migrated before", true, Flag::absent, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InMemorySettingsStore defaults;
    if (c.onboardingComplete) OnboardingPreferences::complete(defaults);
    // An absent flag must stay unwritten here, or the migration would take it for a choice.
    if (c.flag != Flag::absent) VornBarPreferences::setShowsAtAllTimes(c.flag == Flag::on, defaults);
    if (c.alreadyMigrated) defaults.setBool(VornBarPreferences::defaultMigrationKey, true);

    // One store serves as both arguments, so these cases do not tell which store each key is read
    // from.
    VornBarPreferences::migrateDefaultIfNeeded(defaults, defaults);

    EXPECT_EQ(VornBarPreferences::showsAtAllTimes(defaults), c.expectedFlag);
    EXPECT_EQ(defaults.contains(VornBarPreferences::showsAtAllTimesKey), c.flagStored);
    // The marker is set in every case, including those where the flag was left alone.
    EXPECT_EQ(defaults.boolValue(VornBarPreferences::defaultMigrationKey), true);
  }
}

TEST(VornBarPreferences, MigrationDoesNotRunAgainAfterTheUserTurnsTheBarOff) {
  InMemorySettingsStore defaults;
  OnboardingPreferences::complete(defaults);
  VornBarPreferences::migrateDefaultIfNeeded(defaults, defaults);
  ASSERT_TRUE(VornBarPreferences::showsAtAllTimes(defaults));

  // The first run is still complete at this point, so only the stored choice and the marker keep
  // the bar from being turned on again.
  VornBarPreferences::setShowsAtAllTimes(false, defaults);
  VornBarPreferences::migrateDefaultIfNeeded(defaults, defaults);
  EXPECT_FALSE(VornBarPreferences::showsAtAllTimes(defaults));
}

TEST(VornBarPreferences, CompletingTheFirstRunAfterTheMigrationLeavesTheBarOff) {
  InMemorySettingsStore defaults;
  // This run finds the first run unfinished. It writes no flag but sets the marker, so completing
  // the first run afterwards no longer turns the bar on.
  VornBarPreferences::migrateDefaultIfNeeded(defaults, defaults);
  OnboardingPreferences::complete(defaults);
  VornBarPreferences::migrateDefaultIfNeeded(defaults, defaults);
  EXPECT_FALSE(VornBarPreferences::showsAtAllTimes(defaults));
  EXPECT_FALSE(defaults.contains(VornBarPreferences::showsAtAllTimesKey));
}

}  // namespace
}  // namespace pellumar
