#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "support/DictationVaultTestAccess.h"
#include "support/FinishedDictations.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::failedDictation;
using testing::fakeWav;
using testing::finishedDictation;
using testing::RawDatabase;
using testing::recordingDictation;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

class HistoryDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
    vault->useSettings(settings);
  }
  qint64 count(const QString& sql) { return RawDatabase(root.databasePath()).integer(sql); }
  bool hasRow(const QUuid& id) {
    return count(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE id = '%1';").arg(upper(id))) == 1;
  }
  qint64 walBytes() { return QFileInfo(root.databasePath() + QStringLiteral("-wal")).size(); }
  bool needsVacuum() { return HistoryPreferences(*settings).vaultNeedsVacuum(); }
  void keepUsage() {
    ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(10)));
    ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(10)));
  }

  TemporaryVaultRoot root;
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<DictationVault> vault;
};

TEST_F(HistoryDeletionTest, TheSameIdTwiceIsDeletedAndCountedOnce) {
  const QUuid id = finishedDictation(*vault, 100, 110);
  auto deleted = vault->deleteRecords({id, id});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, 1);
  EXPECT_FALSE(hasRow(id));
  EXPECT_EQ(walBytes(), 0);
}

TEST_F(HistoryDeletionTest, ADictationBeingRecordedSurvives) {
  const QUuid id = recordingDictation(*vault, 100);
  auto deleted = vault->deleteRecords({id});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, 0);
  EXPECT_TRUE(hasRow(id));
}

TEST_F(HistoryDeletionTest, AnExpiredDictationsKeptFiguresGoWithItsEntryAndRestartTheCoverage) {
  keepUsage();
  const QUuid id = finishedDictation(*vault, 100, 110);
  ASSERT_TRUE(vault->purgeRecords(at(1000)));
  ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 1);
  auto deleted = vault->deleteRecords({id});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, 0);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 0);
  EXPECT_GT(count(QStringLiteral("SELECT CAST(coverage_start AS INTEGER) FROM insights_state;")), 10)
      << "the coverage restarts at the current time";
}

// A busy or failing database must never pass for "no row": the row would stay and the user
// would see the deletion succeed.
TEST_F(HistoryDeletionTest, AStepErrorOfTheStatusReadIsReportedAndTheRowStays) {
  const QUuid id = finishedDictation(*vault, 100, 110);
  // Without the write-ahead log a writer's exclusive lock keeps readers out, and with no busy
  // timeout the read fails at once, as a busy disk would make it.
  SqliteDatabase& database = DictationVaultTestAccess::database(*vault);
  ASSERT_TRUE(database.execute("PRAGMA journal_mode = DELETE; PRAGMA busy_timeout = 0;"));
  {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("BEGIN EXCLUSIVE; UPDATE insights_state SET coverage_start = 1;"));
    auto deleted = vault->deleteRecords({id});
    ASSERT_FALSE(deleted);
    const auto* error = std::get_if<DictationVaultError>(&deleted.error());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, DictationVaultError::Kind::database);
    EXPECT_TRUE(error->message.contains(QStringLiteral("locked"))) << error->message.toStdString();
    raw.exec(QStringLiteral("ROLLBACK;"));
  }
  EXPECT_TRUE(hasRow(id));
}

struct ScopeCase {
  const char* name;
  bool standard;
  int deleted;
  int remaining;
};

class HistoryScopeTest : public HistoryDeletionTest, public ::testing::WithParamInterface<ScopeCase> {};

// Two ready rows, a failed one and a partial one whose status is "ready".
TEST_P(HistoryScopeTest, DeletesItsScopeWithTheRecoveryFilesAndKeepsTheOther) {
  keepUsage();
  const QUuid ready1 = finishedDictation(*vault, 100, 110);
  const QUuid ready2 = finishedDictation(*vault, 200, 210);
  const QUuid failed = failedDictation(*vault, 300);
  const QUuid partial = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, partial, 400)));
  writeBytes(vault->recoveryAudioPath(partial), fakeWav);
  ASSERT_TRUE(vault->markTranscribing(partial, 1.0));
  ASSERT_TRUE(vault->storeTranscript(partial, QStringLiteral("half"), QStringLiteral("Half"), at(410), 0, true, 2));
  const QUuid underWay = recordingDictation(*vault, 500);

  const ScopeCase scope = GetParam();
  auto deleted = scope.standard ? vault->deleteStandardHistory() : vault->deleteRecoveryHistory();
  ASSERT_TRUE(deleted) << describe(deleted.error()).toStdString();
  EXPECT_EQ(*deleted, scope.deleted);
  EXPECT_EQ(hasRow(ready1), !scope.standard);
  EXPECT_EQ(hasRow(ready2), !scope.standard);
  EXPECT_EQ(hasRow(failed), scope.standard);
  EXPECT_EQ(hasRow(partial), scope.standard);
  EXPECT_TRUE(hasRow(underWay));
  EXPECT_EQ(QFileInfo::exists(vault->recoveryAudioPath(failed)), scope.standard);
  EXPECT_EQ(QFileInfo::exists(vault->recoveryAudioPath(partial)), scope.standard);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations;")), scope.remaining);
  if (scope.standard) {
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 0);
  }
  EXPECT_EQ(walBytes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Scopes, HistoryScopeTest,
                         ::testing::Values(ScopeCase{"standard", true, 2, 3}, ScopeCase{"recovery", false, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HistoryDeletionTest, ErasingTranscriptsKeepsAFailedRowWithItsRecordingAndAsksForCompaction) {
  keepUsage();
  const QUuid ready = finishedDictation(*vault, 100, 110);
  const QUuid failed = failedDictation(*vault, 200);
  RawDatabase(root.databasePath())
      .exec(QStringLiteral("UPDATE dictations SET word_count = 7, correction_count = 2, raw_transcript = x'01', "
                           "final_transcript = x'02' WHERE id = '%1';")
                .arg(upper(failed)));
  ASSERT_TRUE(vault->deleteAllTranscripts());
  EXPECT_FALSE(hasRow(ready));
  ASSERT_TRUE(hasRow(failed));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE raw_transcript IS NULL AND final_transcript "
                                 "IS NULL AND word_count = 0 AND correction_count = 0 AND status = 'failed' AND "
                                 "recovery_audio_path IS NOT NULL;")),
            1);
  EXPECT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(failed)));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 0);
  EXPECT_TRUE(needsVacuum());
  EXPECT_EQ(walBytes(), 0);

  ASSERT_TRUE(vault->vacuumIfNeeded());
  EXPECT_FALSE(needsVacuum());
}

TEST_F(HistoryDeletionTest, ErasingTranscriptsWithoutTheStateRowFailsAndChangesNothing) {
  const QUuid ready = finishedDictation(*vault, 100, 110);
  RawDatabase(root.databasePath()).exec(QStringLiteral("DELETE FROM insights_state;"));
  auto erased = vault->deleteAllTranscripts();
  ASSERT_FALSE(erased);
  EXPECT_EQ(std::get<DictationVaultError>(erased.error()).kind, DictationVaultError::Kind::missingRecord);
  EXPECT_TRUE(hasRow(ready));
  EXPECT_FALSE(needsVacuum());
}

TEST_F(HistoryDeletionTest, ThePurgeKeepsARecordingDictationAndTheKeptFigures) {
  keepUsage();
  const QUuid old1 = finishedDictation(*vault, 100, 110);
  const QUuid old2 = failedDictation(*vault, 200);
  const QUuid underWay = recordingDictation(*vault, 300);
  const qint64 coverage = count(QStringLiteral("SELECT CAST(coverage_start AS INTEGER) FROM insights_state;"));
  auto purged = vault->purgeRecords(at(10'000));
  ASSERT_TRUE(purged);
  EXPECT_EQ(*purged, 2);
  EXPECT_FALSE(hasRow(old1));
  EXPECT_FALSE(hasRow(old2));
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(old2)));
  EXPECT_TRUE(hasRow(underWay));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT CAST(coverage_start AS INTEGER) FROM insights_state;")), coverage);
  EXPECT_EQ(count(QStringLiteral("SELECT automatic_expiry FROM insights_state;")), 0);
  EXPECT_EQ(walBytes(), 0);
}

TEST_F(HistoryDeletionTest, ErasingEverythingLeavesNothingAndANewKey) {
  keepUsage();
  const QString oldKey = root.keychain()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                               KeychainVaultKeyProvider::defaultAccount)
                             .value()
                             .toBase64();
  const QUuid failed = failedDictation(*vault, 100);
  const QUuid ready = finishedDictation(*vault, 200, 210, true);
  ASSERT_TRUE(vault->archiveRecording(ready, QUuid::createUuid()));
  RawDatabase(root.databasePath())
      .exec(QStringLiteral("INSERT INTO dictionary_terms (id, term, created_at) VALUES ('T', x'00', 1);"
                           "INSERT INTO correction_rules (id, source_text, replacement_text, created_at) VALUES ('R', x'00', x'00', 1);"));
  ASSERT_TRUE(vault->deleteAll());
  auto recent = vault->recent(10);
  ASSERT_TRUE(recent);
  EXPECT_TRUE(recent->empty());
  for (const char* table : {"dictations", "audio_archive", "usage_metrics", "dictionary_terms", "correction_rules"}) {
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(table))), 0) << table;
  }
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(failed)));
  EXPECT_TRUE(QDir(root.archiveFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(count(QStringLiteral("SELECT retention_enabled FROM insights_state;")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT collection_enabled FROM insights_state;")), 1) << "the switch keeps its value";
  const QString newKey = root.keychain()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                               KeychainVaultKeyProvider::defaultAccount)
                             .value()
                             .toBase64();
  EXPECT_NE(newKey, oldKey);
  EXPECT_TRUE(needsVacuum());

  // The next dictation is sealed under the new key, and the store opens again with it.
  const QUuid next = finishedDictation(*vault, 300, 310);
  vault.reset();
  auto reopened = root.open();
  ASSERT_TRUE(reopened) << describe(reopened.error()).toStdString();
  auto read = (*reopened)->record(next);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->finalTranscript, QStringLiteral("One two three."));
}

TEST_F(HistoryDeletionTest, CompactionWithoutTheRequestDoesNothing) {
  EXPECT_TRUE(vault->vacuumIfNeeded());
  EXPECT_FALSE(settings->contains(HistoryPreferences::vaultNeedsVacuumKey));
}

}  // namespace
}  // namespace pellumar::storage
