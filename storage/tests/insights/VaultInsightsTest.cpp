/*
 * Runs the insights queries against a vault in a temporary folder, from stored dictations to the
 * finished snapshot. Dictations are written through the vault, optionally expired by a purge, and
 * read back with insights() or insightData(). Times are whole seconds since the epoch with a UTC
 * calendar, so each day is exactly 86,400 seconds.
 */
#include <gtest/gtest.h>

#include "support/FinishedDictations.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::finishedDictation;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

class VaultInsightsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference
    // vault without checking it.
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }

  // Declared before vault so that it is destroyed after it: the vault is closed before its folder
  // goes away.
  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
  const InsightCalendar utc{QTimeZone::utc()};
  const qint64 day = 86'400;
  const qint64 today = 20'000 * day;
};

// Live dictations and, with retention on, the figures of those that expired, counted once each.
TEST_F(VaultInsightsTest, TheSnapshotCountsLiveAndRetainedDictationsWithTheCoverageStart) {
  // Both settings are on from five days back, before the first dictation, and that moment is the
  // coverage start expected below.
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(today - 5 * day)));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(today - 5 * day)));
  finishedDictation(*vault, today - 3 * day, today - 3 * day + 10);
  finishedDictation(*vault, today + 100, today + 110);
  finishedDictation(*vault, today + 200, today + 210);
  // Purging as of midnight expires only the dictation from three days ago. Its 3 words remain in
  // the total of 9, while today shows the other 6.
  ASSERT_TRUE(vault->purgeRecords(at(today)));

  const auto snapshot = vault->insights(std::nullopt, at(today + 1000), utc);
  ASSERT_TRUE(snapshot) << describe(snapshot.error()).toStdString();
  EXPECT_EQ(snapshot->dictationCount, 3) << "the expired dictation's figures stay";
  EXPECT_EQ(snapshot->totalWordCount, 9);
  EXPECT_EQ(snapshot->today.pillSummary(), QStringLiteral("6 words today"));
  EXPECT_EQ(snapshot->today.topApplicationName, QStringLiteral("Editor"));
  EXPECT_EQ(snapshot->coverageStart, at(today - 5 * day));
  EXPECT_TRUE(snapshot->hasCompleteCoverage);
  ASSERT_EQ(snapshot->categories.size(), 1u);
  EXPECT_EQ(snapshot->categories.front().category, DictationCategory::documents);

  const auto period = vault->insights(DateInterval{at(today), at(today + 1000)}, at(today + 1000), utc);
  ASSERT_TRUE(period);
  EXPECT_EQ(period->dictationCount, 2);

  const auto data = vault->insightData(at(today + 1000), utc);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->events.size(), 3u);
  EXPECT_EQ(data->snapshot.dictationCount, 3);
}

TEST_F(VaultInsightsTest, AFailedReadIsAnErrorNotAnEmptyDay) {
  finishedDictation(*vault, today + 100, today + 110);
  // The view is dropped through a second connection while the vault is open, with a dictation
  // stored, so a result of zero would hide real data.
  RawDatabase(root.databasePath()).exec(QStringLiteral("DROP VIEW insights_live;"));
  const auto snapshot = vault->insights(std::nullopt, at(today + 1000), utc);
  ASSERT_FALSE(snapshot);
  EXPECT_TRUE(describe(snapshot.error()).startsWith(QStringLiteral("Pellumar history database failed: ")))
      << describe(snapshot.error()).toStdString();
  EXPECT_FALSE(vault->insightData(at(today + 1000), utc));
}

}  // namespace
}  // namespace pellumar::storage
