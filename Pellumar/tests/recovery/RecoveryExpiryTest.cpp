#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "recovery/support/RecoveryRig.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app::testing {
namespace {

// The start time whose recovery audio expires `seconds` from the rig's now.
QDateTime startExpiringIn(RecoveryRig& rig, double seconds) {
  return rig.clock.now().addMSecs(static_cast<qint64>((seconds - 86'400) * 1000));
}

// Runs one statement on a connection of its own to the store's database: the fault a test
// injects lives in the database, where the store meets it like any other failure.
void execute(RecoveryRig& rig, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(rig.vault().databasePath()).constData(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// Moves the clock and lets the firing's main-thread task run.
void advance(RecoveryRig& rig, double seconds) {
  rig.clock.advance(seconds);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

TEST(RecoveryExpiryTest, ArmsForTheEarliestExpiryAndReArmsAfterEachPurge) {
  RecoveryRig rig;
  const QUuid first = rig.failedRecord(startExpiringIn(rig, 0.5));
  const QUuid second = rig.failedRecord(startExpiringIn(rig, 1800.5));

  rig.expiry->scheduleRecoveryExpiryNow();
  ASSERT_TRUE(rig.expiry->hasPendingTimer());
  EXPECT_DOUBLE_EQ(rig.expiry->pendingInterval(), 1.0) << "an expiry within the next second waits a second";

  advance(rig, 0.999);
  EXPECT_TRUE(rig.record(first)->recoveryAudioPath) << "nothing is purged before the timer fires";
  advance(rig, 0.001);
  EXPECT_EQ(rig.record(first)->recoveryAudioPath, std::nullopt);
  EXPECT_FALSE(QFile::exists(rig.vault().recoveryAudioPath(first)));
  EXPECT_TRUE(rig.record(second)->recoveryAudioPath);
  EXPECT_EQ(rig.historyRefreshes, 1);
  ASSERT_TRUE(rig.expiry->hasPendingTimer());
  EXPECT_NEAR(rig.expiry->pendingInterval(), 1799.5, 0.001);

  advance(rig, 1799.5);
  EXPECT_EQ(rig.record(second)->recoveryAudioPath, std::nullopt);
  EXPECT_EQ(rig.historyRefreshes, 2);
  EXPECT_FALSE(rig.expiry->hasPendingTimer()) << "no expiry is left";
  EXPECT_EQ(rig.clock.pendingCount(), 0);
}

TEST(RecoveryExpiryTest, LeavesNoTimerWithoutAnExpiryOrAnOpenStore) {
  struct Case {
    const char* name;
    bool storeOpen;
  };
  for (const Case& c : {Case{"store holds no expiry any more", true}, Case{"store not open", false}}) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    const QUuid id = rig.failedRecord(startExpiringIn(rig, 600));
    rig.expiry->scheduleRecoveryExpiryNow();
    ASSERT_TRUE(rig.expiry->hasPendingTimer());

    ASSERT_TRUE(rig.vault().deleteRecoveryAudio(id));
    rig.access.down = !c.storeOpen;
    rig.expiry->scheduleRecoveryExpiryNow();
    EXPECT_FALSE(rig.expiry->hasPendingTimer()) << "the earlier timer is cancelled";
    EXPECT_EQ(rig.clock.pendingCount(), 0);
  }
}

TEST(RecoveryExpiryTest, ManyRequestsLeaveOneTimer) {
  RecoveryRig rig;
  rig.failedRecord(startExpiringIn(rig, 600));
  for (int i = 0; i < 10; ++i) rig.expiry->scheduleRecoveryExpiry();
  EXPECT_EQ(rig.clock.pendingCount(), 0) << "the requests return before they arm";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(rig.clock.pendingCount(), 1);
  EXPECT_NEAR(rig.expiry->pendingInterval(), 600, 0.001);
}

// A store that cannot clear expired audio fails every purge while the expiry stays due: the purge
// is tried again at growing intervals instead of every second, and at the plain expiry again
// once it succeeds.
TEST(RecoveryExpiryTest, AFailingPurgeBacksOff) {
  RecoveryRig rig;
  const QUuid stuck = rig.failedRecord(startExpiringIn(rig, 0.5));
  execute(rig,
          "CREATE TRIGGER refuse_clearing BEFORE UPDATE OF recovery_audio_path ON dictations "
          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");

  rig.expiry->scheduleRecoveryExpiryNow();
  std::vector<double> intervals{rig.expiry->pendingInterval()};
  for (int i = 0; i < 10; ++i) {
    advance(rig, intervals.back());
    ASSERT_TRUE(rig.expiry->hasPendingTimer());
    intervals.push_back(rig.expiry->pendingInterval());
  }
  EXPECT_EQ(intervals, (std::vector<double>{1, 2, 4, 8, 16, 32, 64, 128, 256, 300, 300}));
  EXPECT_EQ(rig.historyRefreshes, 10) << "the History screen is refreshed after every attempt";

  execute(rig, "DROP TRIGGER refuse_clearing;");
  const QUuid later = rig.failedRecord(startExpiringIn(rig, 3600));
  advance(rig, intervals.back());
  EXPECT_EQ(rig.record(stuck)->recoveryAudioPath, std::nullopt);
  EXPECT_EQ(rig.expiry->consecutivePurgeFailures(), 0);
  EXPECT_TRUE(rig.record(later)->recoveryAudioPath);
  EXPECT_NEAR(rig.expiry->pendingInterval(), 3300, 0.001);
}

TEST(RecoveryExpiryTest, SwitchingHistoryOffMarksAnInFlightRecordAtOnceAndInTheStore) {
  struct Case {
    const char* name;
    bool storeOpen;
    bool recordInStore;
    std::optional<QString> error;
  };
  const Case cases[] = {
      {"record in the open store", true, true, std::nullopt},
      {"store not open", false, true, std::nullopt},
      {"record unknown to the store", true, false,
       QStringLiteral("Could not update local history: The Pellumar history record no longer exists.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecoveryRig rig;
    rig.vault();
    const QUuid id = c.recordInStore ? rig.recordingRecord(rig.clock.now()) : QUuid::createUuid();
    rig.access.down = !c.storeOpen;
    rig.expiry->markNonPersistent(id);
    EXPECT_TRUE(rig.records.nonPersistentHistoryIDs.contains(id)) << "marked before anything waits";
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(rig.records.nonPersistentHistoryIDs.contains(id));
    if (c.error) {
      EXPECT_EQ(rig.errors, (std::vector<std::pair<QString, bool>>{{*c.error, false}}));
    } else {
      EXPECT_TRUE(rig.errors.empty());
    }
    if (!c.recordInStore) continue;
    // A suppressed record left behind by a crash is deleted at the next launch; an ordinary one is kept as failed.
    rig.access.down = false;
    ASSERT_TRUE(rig.vault().recoverInterrupted(true, rig.clock.now()));
    EXPECT_EQ(rig.record(id).has_value(), !c.storeOpen);
  }
}

}  // namespace
}  // namespace pellumar::app::testing
