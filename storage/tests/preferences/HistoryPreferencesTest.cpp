/*
 * Pins down how the history and audio archive preferences read and write an underlying settings
 * store. Absent or unusable values fall back to defaults, numbers are clamped, and switching a
 * feature also records that a choice was made. Both preference classes act on the store they are
 * given, so the tests set or inspect raw keys next to the typed accessors. A store that changes in
 * the middle of an operation checks that the launch record does not overwrite someone else's edit.
 */
#include <gtest/gtest.h>

#include <QVariant>
#include <limits>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::storage {
namespace {

using History = HistoryPreferences;
using Audio = AudioHistoryPreferences;

TEST(HistoryPreferencesTest, AFreshInstallationReadsEveryDefault) {
  InMemorySettingsStore store;
  const History history(store);
  const Audio audio(store);
  EXPECT_TRUE(history.isHistoryEnabled());
  // The two choice flags differ when absent: history counts as chosen, the audio archive does not.
  EXPECT_TRUE(history.hasMadeHistoryChoice());
  EXPECT_FALSE(history.hasEverEnabledHistory());
  EXPECT_TRUE(history.retainsFailedAudio());
  EXPECT_EQ(history.retentionDays(), 30);
  EXPECT_FALSE(history.vaultNeedsVacuum());
  EXPECT_FALSE(audio.isEnabled());
  EXPECT_FALSE(audio.hasMadeChoice());
  // 2 GiB, that is 2 × 1024 × 1024 × 1024 bytes.
  EXPECT_EQ(audio.maxSizeBytes(), 2'147'483'648);
  EXPECT_EQ(audio.maxAgeDays(), 30);
  EXPECT_TRUE(store.allKeys().isEmpty()) << "reading must not write";
}

TEST(HistoryPreferencesTest, FlagsWhoseDefaultIsTrueReadAStoredFalse) {
  InMemorySettingsStore store;
  History history(store);
  // A stored false must be told apart from an absent key. Reading absence as false, or false as
  // absence, would break one of this test and the defaults test.
  history.setHasMadeHistoryChoice(false);
  history.setRetainsFailedAudio(false);
  // Written directly to the store because `setHistoryEnabled` would also set the choice flag back
  // to true.
  store.setBool(History::enabledKey, false);
  EXPECT_FALSE(history.hasMadeHistoryChoice());
  EXPECT_FALSE(history.retainsFailedAudio());
  EXPECT_FALSE(history.isHistoryEnabled());
  history.setVaultNeedsVacuum(true);
  EXPECT_TRUE(History(store).vaultNeedsVacuum()) << "a second instance sees the first one's write";
}

TEST(HistoryPreferencesTest, SwitchingHistoryRecordsTheChoiceAndOnlyOnRecordsEverEnabled) {
  InMemorySettingsStore store;
  History history(store);
  history.setHistoryEnabled(false);
  EXPECT_EQ(store.boolValue(History::madeChoiceKey), true);
  // The getter returns false for an absent key and for a stored false alike, so the key itself is
  // checked to show that nothing was written.
  EXPECT_FALSE(store.contains(History::hasEverEnabledKey));
  EXPECT_FALSE(history.hasEverEnabledHistory());

  history.setHistoryEnabled(true);
  EXPECT_TRUE(history.hasEverEnabledHistory());
  history.setHistoryEnabled(false);
  EXPECT_TRUE(history.hasEverEnabledHistory()) << "turning history off never clears it";
  EXPECT_FALSE(history.isHistoryEnabled());
}

// A store that another writer changes while this process works with it: the edits land right
// after the first read of `watched`, as another process's write can; it counts the writes made
// through it.
class ConcurrentlyEditedStore final : public SettingsStore {
 public:
  // The value is fetched before the edits are applied, so the caller holds the old value while the
  // store already has the new one. `edited` limits this to the first read, and the edits go to
  // `inner` so that they are not counted as writes.
  std::optional<QVariant> object(const QString& key) const override {
    auto value = inner.object(key);
    if (key == watched && !edited) {
      edited = true;
      for (auto it = edits.begin(); it != edits.end(); ++it) inner.setObject(it.key(), it.value());
    }
    return value;
  }
  void setObject(const QString& key, const QVariant& value) override {
    ++writes;
    inner.setObject(key, value);
  }
  void removeObject(const QString& key) override {
    ++writes;
    inner.removeObject(key);
  }
  QStringList allKeys() const override { return inner.allKeys(); }
  // The change runs against what `inner` holds at that moment, including edits that have landed
  // since an earlier read. A change that returns no value is not counted as a write.
  void updateObject(const QString& key, const ObjectChange& change) override {
    inner.updateObject(key, [&](const std::optional<QVariant>& current) {
      auto updated = change(current);
      if (updated) ++writes;
      return updated;
    });
  }

  // Mutable because the edits are applied from the const `object`.
  mutable InMemorySettingsStore inner;
  QString watched;
  QVariantMap edits;
  mutable bool edited = false;
  int writes = 0;
};

// The launch notes that history has been on; it never writes the switch back, so a user who
// turns history off as the application starts keeps it off. What is already noted is not
// written again.
TEST(HistoryPreferencesTest, TheLaunchRecordKeepsAnEditMadeMeanwhileAndWritesOnlyWhatIsNew) {
  // In the fourth case the switch is absent when first read, so history counts as on. The edit
  // then stores the switch as false and the choice as true, which leaves only the ever-enabled
  // flag to add: one write, and the false switch survives. In the last case history is already
  // off, so nothing is noted.
  struct Case {
    const char* what;
    QVariantMap stored;
    QVariantMap editedMeanwhile;
    QVariantMap expected;
    int writes;
  };
  const QString on = History::enabledKey;
  const QString ever = History::hasEverEnabledKey;
  const QString made = History::madeChoiceKey;
  const Case cases[] = {
      {"a fresh installation", {}, {}, {{ever, true}, {made, true}}, 2},
      {"already recorded", {{on, true}, {ever, true}, {made, true}}, {}, {{on, true}, {ever, true}, {made, true}}, 0},
      {"history turned off as it starts", {{on, true}, {ever, true}, {made, true}}, {{on, false}},
       {{on, false}, {ever, true}, {made, true}}, 0},
      {"history turned off as a fresh installation starts", {}, {{on, false}, {made, true}},
       {{on, false}, {ever, true}, {made, true}}, 1},
      {"history off", {{on, false}, {made, true}}, {}, {{on, false}, {made, true}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConcurrentlyEditedStore store;
    // Seeding through `inner` keeps the starting values out of the write count.
    for (auto it = c.stored.begin(); it != c.stored.end(); ++it) store.inner.setObject(it.key(), it.value());
    store.watched = on;
    store.edits = c.editedMeanwhile;
    History(store).recordAtLaunch();
    QVariantMap now;
    // Reading through `inner` avoids setting off the edits during the check. Comparing the
    // complete map also catches keys that should not have been written.
    for (const QString& key : store.inner.allKeys()) now.insert(key, *store.inner.object(key));
    EXPECT_EQ(now, c.expected);
    EXPECT_EQ(store.writes, c.writes);
  }
}

TEST(HistoryPreferencesTest, SwitchingTheArchiveRecordsTheChoice) {
  InMemorySettingsStore store;
  Audio audio(store);
  // The archive is off by default, so this leaves the visible state as it was, but it still has to
  // be recorded as a choice.
  audio.setEnabled(false);
  EXPECT_TRUE(audio.hasMadeChoice());
  EXPECT_FALSE(audio.isEnabled());
  audio.setEnabled(true);
  EXPECT_TRUE(audio.isEnabled());
}

struct DayCase {
  const char* name;
  // Without a value the key is left out of the store, which is how the default for an absent key
  // is tested.
  std::optional<QVariant> stored;  // placed in the store by other means
  int reads;
};

TEST(HistoryPreferencesTest, DayCountsReadWithTheirDefaultAndClamps) {
  // Zero, negative numbers and text read as the default of 30, not as the minimum of 1. Numbers
  // that are too large stop at the int maximum: 2,147,483,648 is one past it and would turn
  // negative if simply narrowed.
  const DayCase cases[] = {
      {"absent", std::nullopt, 30},
      {"zero", QVariant(qint64(0)), 30},
      {"negative", QVariant(qint64(-5)), 30},
      {"one", QVariant(qint64(1)), 1},
      {"ordinary", QVariant(qint64(90)), 90},
      {"text", QVariant(QStringLiteral("ten")), 30},
      {"huge", QVariant(std::numeric_limits<qint64>::max()), std::numeric_limits<int>::max()},
      {"just past an int", QVariant(qint64(std::numeric_limits<int>::max()) + 1), std::numeric_limits<int>::max()},
  };
  // The unary plus turns each lambda into a plain function pointer. Both pairs then have the same
  // type, which the braced list needs.
  for (const auto& [key, read] : {std::pair{History::retentionDaysKey, +[](SettingsStore& s) { return History(s).retentionDays(); }},
                                  std::pair{Audio::maxAgeDaysKey, +[](SettingsStore& s) { return Audio(s).maxAgeDays(); }}}) {
    for (const DayCase& c : cases) {
      InMemorySettingsStore store;
      if (c.stored) store.setObject(key, *c.stored);
      EXPECT_EQ(read(store), c.reads) << key.toStdString() << ": " << c.name;
    }
  }
}

TEST(HistoryPreferencesTest, DayCountsAreStoredAtLeastOne) {
  InMemorySettingsStore store;
  History history(store);
  Audio audio(store);
  // Writing differs from reading here: setting 0 stores 1 and reads back as 1, whereas a 0 that
  // was put in the store by other means reads as 30.
  for (const auto& [given, stored] : {std::pair<qint64, qint64>{0, 1}, {-5, 1}, {1, 1}, {45, 45},
                                      {std::numeric_limits<qint64>::max(), std::numeric_limits<int>::max()}}) {
    history.setRetentionDays(given);
    audio.setMaxAgeDays(given);
    EXPECT_EQ(store.integerValue(History::retentionDaysKey), stored) << given;
    EXPECT_EQ(store.integerValue(Audio::maxAgeDaysKey), stored) << given;
    EXPECT_EQ(history.retentionDays(), stored) << given;
  }
}

TEST(HistoryPreferencesTest, TheSizeBudgetIsClampedOnWriteAndRaisedOnRead) {
  struct WriteCase {
    qint64 given;
    qint64 stored;
  };
  // The limits are 100 MiB (100 × 1024 × 1024 = 104,857,600) and 1 TiB (1024 to the fourth power).
  // 500,000,000 lies between them and is stored unchanged.
  for (const WriteCase c : {WriteCase{10, 104'857'600}, {-1, 104'857'600}, {500'000'000, 500'000'000},
                            {2'000'000'000'000, 1'099'511'627'776},
                            {std::numeric_limits<qint64>::max(), 1'099'511'627'776}}) {
    InMemorySettingsStore store;
    Audio audio(store);
    audio.setMaxSizeBytes(c.given);
    EXPECT_EQ(store.integerValue(Audio::maxSizeBytesKey), c.stored) << c.given;
    EXPECT_EQ(audio.maxSizeBytes(), c.stored) << c.given;
  }

  struct ReadCase {
    const char* name;
    QVariant stored;
    qint64 reads;
  };
  // Unlike the day counts, a number that is too small is raised to the minimum instead of replaced
  // by the default; the default is for values that are not numbers. A Boolean belongs to those,
  // although QVariant could convert it to 1. Doubles beyond 64 bits must be clamped before
  // conversion, since casting them to an integer is undefined in C++.
  const ReadCase reads[] = {
      {"below the minimum", QVariant(qint64(50'000'000)), 104'857'600},
      {"2 TiB, stored by other means", QVariant(qint64(2'199'023'255'552)), 1'099'511'627'776},
      {"exactly 1 TiB", QVariant(qint64(1'099'511'627'776)), 1'099'511'627'776},
      {"text", QVariant(QStringLiteral("big")), 2'147'483'648},
      {"a Boolean", QVariant(true), 2'147'483'648},
      {"a whole double", QVariant(300'000'000.0), 300'000'000},
      {"a double beyond 64 bits", QVariant(1e30), 1'099'511'627'776},
      {"a double below 64 bits", QVariant(-1e30), 104'857'600},
  };
  for (const ReadCase& c : reads) {
    InMemorySettingsStore store;
    store.setObject(Audio::maxSizeBytesKey, c.stored);
    EXPECT_EQ(Audio(store).maxSizeBytes(), c.reads) << c.name;
  }
}

TEST(HistoryPreferencesTest, TheSizeIsShownInUnitsOf1024Bytes) {
  InMemorySettingsStore store;
  Audio audio(store);
  // The 10 is raised to 100 MiB, which shows as 100 in units of 1024; in units of 1000 it would be
  // about 104.9. Only the digits are checked, leaving the unit's wording open.
  audio.setMaxSizeBytes(10);
  const QString minimum = audio.maxSizeDisplayString();
  EXPECT_TRUE(minimum.contains(QStringLiteral("100"))) << minimum.toStdString();
  EXPECT_EQ(Audio(store).maxSizeDisplayString(), minimum);
  InMemorySettingsStore fresh;
  // Nothing is stored here, so the text comes from the default of 2 GiB.
  const QString twoGiB = Audio(fresh).maxSizeDisplayString();
  EXPECT_TRUE(twoGiB.startsWith(QStringLiteral("2"))) << twoGiB.toStdString();
}

}  // namespace
}  // namespace pellumar::storage
