/*
 * Runs the maintenance done at launch on a vault in a temporary folder and checks that a failing
 * step is reported while later steps still do their work, and that the archive cutoff stays a
 * valid date for a huge day budget. The first test builds its dictations through the vault's own
 * calls, adds an archive row and a blocking trigger through a raw connection, then runs
 * maintenance twice and looks at what is left. Times are seconds around a fixed now, so the
 * results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/HistoryLaunchMaintenance.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using SealedContexts::upperText;
using testing::at;
using testing::draftFor;
using testing::fakeWav;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

// A row that refuses every change of status fails the closing of interrupted dictations at every
// launch; the purges after it must still run.
TEST(HistoryLaunchMaintenanceTest, AFailingStepDoesNotKeepTheLaterStepsFromRunning) {
  TemporaryVaultRoot root;
  auto opened = root.open();
  ASSERT_TRUE(opened);
  DictationVault& vault = **opened;
  const qint64 now = 100 * 86'400;

  const QUuid interrupted = QUuid::createUuid();
  ASSERT_TRUE(vault.begin(draftFor(vault, interrupted, now - 60)));
  const QUuid expired = QUuid::createUuid();
  ASSERT_TRUE(vault.begin(draftFor(vault, expired, now - 3 * 86'400)));
  writeBytes(vault.recoveryAudioPath(expired), fakeWav);
  // Marking the dictation failed changes its status, so this has to come before the trigger below
  // exists; afterwards the trigger would refuse it too.
  ASSERT_TRUE(vault.markFailed(expired, QStringLiteral("x"), true, at(now - 3 * 86'400)));
  const QUuid oldArchive = QUuid::createUuid();
  writeBytes(vault.archiveAudioPath(oldArchive), fakeWav);
  {
    RawDatabase raw(root.databasePath());
    // The archive row is 40 days old and the failed recording 3 days old. Both ages lie past what
    // the preferences of an empty settings store allow, so no budget has to be set here.
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, file_size, audio_path, language, "
                            "model_id) VALUES ('%1', '%2', %3, 40, '%4', 'en', 'm');")
                 .arg(upperText(oldArchive), upperText(expired))
                 .arg(now - 40 * 86'400)
                 .arg(vault.archiveAudioPath(oldArchive)));
    raw.exec(QStringLiteral("CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON dictations "
                            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
  }

  InMemorySettingsStore store;
  HistoryPreferences history(store);
  const AudioHistoryPreferences audio(store);
  // The refused row stays open after the first launch, so the second meets the same failure again
  // and must report it once more, still alone.
  for (int launch = 0; launch < 2; ++launch) {
    const auto failures = HistoryLaunchMaintenance::run(vault, history, audio, at(now));
    ASSERT_EQ(failures.size(), 1u) << "launch " << launch;
    EXPECT_EQ(failures[0].step, QStringLiteral("Closing interrupted dictations"));
  }
  EXPECT_FALSE(QFileInfo::exists(vault.recoveryAudioPath(expired))) << "expired recovery audio was purged";
  EXPECT_EQ(*vault.audioArchiveCount(), 0) << "the archive's age budget was applied";
  EXPECT_FALSE(QFileInfo::exists(vault.archiveAudioPath(oldArchive)));
  EXPECT_TRUE(history.hasEverEnabledHistory()) << "an enabled history is stored again at launch";
}

TEST(HistoryLaunchMaintenanceTest, TheArchiveCutoffCountsCalendarDaysAndNeverOverflows) {
  const QDateTime now = at(200 * 86'400);
  // Day 200 less 30 days is day 170; both sides are compared as UTC dates, so the local time zone
  // cannot shift the result.
  EXPECT_EQ(HistoryLaunchMaintenance::archiveCutoff(now, 30).toUTC().date(), now.toUTC().date().addDays(-30));
  const QDateTime farBack = HistoryLaunchMaintenance::archiveCutoff(now, std::numeric_limits<int>::max());
  EXPECT_TRUE(farBack.isValid());
  EXPECT_LT(farBack, now);
}

}  // namespace
}  // namespace pellumar::storage
