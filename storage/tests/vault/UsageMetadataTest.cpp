/*
 * Checks the figures kept about dictations in usage_metrics, and the two switches, retention and
 * collection, that govern them. The tests finish dictations through the vault with plain numbers
 * as times, then compare what the vault reports as insight events with what a second, raw
 * connection finds in the tables. The coverage start is a shared thread: it exists while both
 * switches are on and takes the time of the change that completed the pair. Some tests also look
 * at the size of the write-ahead log, because deleted rows can live on there.
 */
#include <QFileInfo>
#include <gtest/gtest.h>

#include "support/FinishedDictations.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::finishedDictation;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

class UsageMetadataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }
  // "retention/collection/coverage".
  QString state() {
    // In SQL, joining with NULL gives NULL, so an unset coverage is turned into "-" first. A
    // second row in the table would show up after a comma and fail the comparison.
    RawDatabase raw(root.databasePath());
    return raw
        .column(QStringLiteral("SELECT retention_enabled || '/' || collection_enabled || '/' || "
                               "IFNULL(CAST(coverage_start AS INTEGER), '-') FROM insights_state;"))
        .join(QLatin1Char(','));
  }
  qint64 retainedRows() { return RawDatabase(root.databasePath()).integer(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")); }
  // Also 0 when there is no log file at all, since QFileInfo gives that size for a missing file.
  qint64 walBytes() { return QFileInfo(root.databasePath() + QStringLiteral("-wal")).size(); }
  // A failed read returns 0 but cannot pass for an empty history, because the EXPECT_ has already
  // failed the test.
  std::size_t eventCount(qint64 now) {
    auto events = vault->insightEvents(at(now));
    EXPECT_TRUE(events) << describe(events.error()).toStdString();
    return events ? events->size() : 0;
  }

  // Declared before the vault so that it is destroyed after it, when the database is closed.
  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(UsageMetadataTest, SettingRetentionToTheValueItHasWritesNothing) {
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(100)));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(200)));
  // Collection came on at 100 and retention at 200; the coverage starts at 200, when both were on.
  EXPECT_EQ(state(), QStringLiteral("1/1/200"));
  finishedDictation(*vault, 300, 310);
  // Emptying the table behind the vault's back makes a second copy visible: if the next call
  // copied the live rows again, the count would be 1 instead of 0.
  RawDatabase(root.databasePath()).exec(QStringLiteral("DELETE FROM usage_metrics;"));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(900)));
  EXPECT_EQ(state(), QStringLiteral("1/1/200")) << "the coverage did not move";
  EXPECT_EQ(retainedRows(), 0) << "nothing was copied again";
}

TEST_F(UsageMetadataTest, RetentionOnWhileCollectionIsOffCopiesLiveRowsAndLeavesNoCoverage) {
  finishedDictation(*vault, 100, 110);
  finishedDictation(*vault, 200, 210);
  // Both dictations were finished before retention came on, so the two rows can only come from
  // copying what was live.
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(500)));
  EXPECT_EQ(retainedRows(), 2);
  EXPECT_EQ(state(), QStringLiteral("1/0/-"));
  EXPECT_FALSE(vault->insightsCoverageStart());
}

TEST_F(UsageMetadataTest, RetentionOffEmptiesTheFiguresAndTruncatesTheLog) {
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(100)));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(100)));
  finishedDictation(*vault, 200, 210);
  // Removes the live row, which started at 200, before the cut-off of 1000. From here on the
  // retained row is the only source of the event.
  ASSERT_TRUE(vault->purgeRecords(at(1000)));
  EXPECT_EQ(eventCount(2000), 1u) << "the expired dictation counts from its kept figures";
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(false, at(2000)));
  EXPECT_EQ(retainedRows(), 0);
  // Switching retention off clears the coverage but leaves the collection switch as it was.
  EXPECT_EQ(state(), QStringLiteral("0/1/-"));
  EXPECT_EQ(walBytes(), 0);
  EXPECT_EQ(eventCount(3000), 0u);
}

TEST_F(UsageMetadataTest, ADictationBothLiveAndRetainedIsOneEvent) {
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(100)));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(100)));
  finishedDictation(*vault, 200, 210);
  // The dictation now stands in both tables, the live one and the retained one. Adding them up
  // without matching ids would give two events.
  EXPECT_EQ(retainedRows(), 1);
  auto events = vault->insightEvents(at(1000));
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);
  const DictationInsightEvent expected{at(200), 2.0, 3, 1, QStringLiteral("org.example.editor"),
                                       QStringLiteral("Editor"), DictationCategory::documents, 2};
  EXPECT_EQ(events->front(), expected);
}

// The two bounds differ at now: a start must lie before it, while a completion may equal it. The
// second dictation also completes at 500, so its start alone keeps it out.
TEST_F(UsageMetadataTest, StartedAtNowIsLeftOutCompletedAtNowIsIn) {
  finishedDictation(*vault, 100, 500);  // completed exactly at now: counted
  finishedDictation(*vault, 500, 500);  // started exactly at now: not yet
  auto events = vault->insightEvents(at(500));
  ASSERT_TRUE(events);
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ(events->front().startedAt, at(100));
}

// A row a newer build wrote with a category this build does not know must not blind the
// insights; it is skipped and left where it is.
TEST_F(UsageMetadataTest, ARowOfAnUnknownCategoryIsSkippedAndKept) {
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(100)));
  finishedDictation(*vault, 200, 210);
  const QUuid newer = finishedDictation(*vault, 300, 310);
  RawDatabase raw(root.databasePath());
  // Ids are stored in upper case while QUuid gives lower case. Without toUpper() the update would
  // match no row, which the count of 1 further down would reveal.
  raw.exec(QStringLiteral("UPDATE dictations SET category = 'spreadsheets' WHERE id = '%1';")
               .arg(newer.toString(QUuid::WithoutBraces).toUpper()));
  // There is no column list, so the values go in by position and have to follow the table's column
  // order. No dictation has this id, so the row exists among the retained figures alone.
  raw.exec(QStringLiteral("INSERT INTO usage_metrics VALUES ('AAAAAAAA-0000-0000-0000-000000000001', 50, 60, 1, 4, 0, "
                          "NULL, NULL, 'spreadsheets', 1);"));
  EXPECT_EQ(eventCount(1000), 1u);
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE category = 'spreadsheets';")), 1);
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT COUNT(*) FROM usage_metrics WHERE category = 'spreadsheets';")), 1);
}

TEST_F(UsageMetadataTest, RemovingTheFiguresOfAnIdWithoutARowKeepsTheCoverageAndTruncatesTheLog) {
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(100)));
  ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(100)));
  // The id is random and matches nothing, yet the call succeeds with 0. The log must still come
  // out empty, although the two switches before it have written to the store.
  auto deleted = vault->deleteRecords({QUuid::createUuid()});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, 0);
  EXPECT_EQ(state(), QStringLiteral("1/1/100"));
  EXPECT_EQ(walBytes(), 0);
}

TEST_F(UsageMetadataTest, TheCoverageStartIsGivenOnlyWithBothSwitchesOn) {
  struct Case {
    bool retention;
    bool collection;
    bool given;
  };
  for (const Case& c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}, Case{false, false, false}}) {
    // Retention goes off first because setting it to the value it already has writes nothing.
    // Otherwise the coverage from the first round would carry over into the second. The time 1
    // differs from 100, so a coverage taken from this call would be noticed.
    ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(false, at(1)));
    ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(c.collection, at(100)));
    ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(c.retention, at(100)));
    EXPECT_EQ(vault->insightsCoverageStart().has_value(), c.given) << c.retention << c.collection;
    if (c.given) {
      EXPECT_EQ(*vault->insightsCoverageStart(), at(100));
    }
  }
}

TEST_F(UsageMetadataTest, ClearingWithRetentionOffDeletesNothingAndLeavesNoCoverage) {
  ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(100)));
  ASSERT_TRUE(vault->clearUsageMetadata());
  EXPECT_EQ(state(), QStringLiteral("0/1/-"));
}

TEST_F(UsageMetadataTest, AnInvalidTimeIsRefusedBeforeAnythingIsWritten) {
  EXPECT_FALSE(vault->setUsageMetadataRetentionEnabled(true, QDateTime()));
  // These are the values of a new store: both switches off and no coverage.
  EXPECT_EQ(state(), QStringLiteral("0/0/-"));
}

}  // namespace
}  // namespace pellumar::storage
