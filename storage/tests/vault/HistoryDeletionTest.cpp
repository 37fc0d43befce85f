/*
 * Checks what the vault's deletions remove and what they leave, for chosen records, the standard
 * and recovery histories, transcripts, a purge by date and the whole store. A deletion can reach
 * past the dictation row to its recovery file, its figures in usage_metrics, the coverage start in
 * insights_state and a compaction request in the settings. The tests therefore look at the outcome
 * through raw SQL, the file system and a settings object shared with the vault. Some plant a
 * trigger or a limit that makes one step fail, then check that the rows, recordings or key
 * concerned are still there.
 */
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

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

// QUuid writes its digits in lower case, while the rows hold their ids in upper case and SQLite
// compares text case-sensitively by default. Without the conversion a query by id would find no
// row.
QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

// Gives a test an open vault tied to settings the test can read too. The row counts go through a
// separate connection, so they show what the vault has committed.
class HistoryDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
    vault->useSettings(settings);
  }
  // The RawDatabase is a temporary that ends with the statement, so it is not around to hold up a
  // later checkpoint.
  qint64 count(const QString& sql) { return RawDatabase(root.databasePath()).integer(sql); }
  bool hasRow(const QUuid& id) {
    return count(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE id = '%1';").arg(upper(id))) == 1;
  }
  // QFileInfo reports size 0 for a missing file as well, so 0 means that the log was truncated or
  // is not there. Either way no deleted content lingers in it.
  qint64 walBytes() { return QFileInfo(root.databasePath() + QStringLiteral("-wal")).size(); }
  bool needsVacuum() { return HistoryPreferences(*settings).vaultNeedsVacuum(); }
  // Turns on the collection of usage figures and their retention from time 10, ahead of the
  // dictations, which start at 100 or later. Tests that expect figures call it first. A failed
  // ASSERT in here leaves this helper, not the calling test.
  void keepUsage() {
    ASSERT_TRUE(vault->setInsightsHistoryCollectionEnabled(true, at(10)));
    ASSERT_TRUE(vault->setUsageMetadataRetentionEnabled(true, at(10)));
  }

  TemporaryVaultRoot root;
  // The vault gets this same object in SetUp, so a compaction request it records is visible to
  // needsVacuum.
  std::shared_ptr<InMemorySettingsStore> settings = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<DictationVault> vault;
};

TEST_F(HistoryDeletionTest, TheSameIdTwiceIsDeletedAndCountedOnce) {
  const QUuid id = finishedDictation(*vault, 100, 110);
  auto deleted = vault->deleteRecords({id, id});
  ASSERT_TRUE(deleted);
  // The result counts rows removed, not ids passed.
  EXPECT_EQ(*deleted, 1);
  EXPECT_FALSE(hasRow(id));
  EXPECT_EQ(walBytes(), 0);
}

TEST_F(HistoryDeletionTest, ADictationBeingRecordedSurvives) {
  const QUuid id = recordingDictation(*vault, 100);
  // A dictation still being recorded is passed over without an error: the call succeeds and
  // reports 0.
  auto deleted = vault->deleteRecords({id});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(*deleted, 0);
  EXPECT_TRUE(hasRow(id));
}

TEST_F(HistoryDeletionTest, AnExpiredDictationsKeptFiguresGoWithItsEntryAndRestartTheCoverage) {
  keepUsage();
  const QUuid id = finishedDictation(*vault, 100, 110);
  // The dictation lies before 1000, so the purge removes its row but keeps its figures. Deleting
  // the same id afterwards counts 0 dictations, yet it still has to take the figures away and move
  // the coverage start on from the 10 set in keepUsage.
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
  // A status longer than the connection may return makes exactly that read fail, while every
  // write still works: the failure cannot hide behind a later one.
  RawDatabase(root.databasePath())
      .exec(QStringLiteral("UPDATE dictations SET status = printf('%.*c', 5000, 'x') WHERE id = '%1';").arg(upper(id)));
  // The limit belongs to the vault's connection alone, so hasRow, which opens its own, can still
  // query the row afterwards.
  sqlite3_limit(DictationVaultTestAccess::handle(*vault), SQLITE_LIMIT_LENGTH, 1000);
  auto deleted = vault->deleteRecords({id});
  ASSERT_FALSE(deleted) << "a failed read passed for a missing row";
  const auto* error = std::get_if<DictationVaultError>(&deleted.error());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, DictationVaultError::Kind::database);
  EXPECT_TRUE(hasRow(id));
}

// A dictation's recording goes only with its committed deletion: a row whose delete fails comes
// back with its audio, in a bulk deletion (the rows before it deleted with theirs) and in the purge.
TEST_F(HistoryDeletionTest, ARowWhoseDeletionFailsKeepsItsRecording) {
  // One scenario serves both routes. The function takes the vault as an argument, so the table
  // captures nothing from the fixture.
  struct Case {
    const char* name;
    std::function<Expected<int, VaultError>(DictationVault&)> remove;
  };
  const std::vector<Case> cases{
      {"bulk deletion", [](DictationVault& v) { return v.deleteRecoveryHistory(); }},
      {"purge", [](DictationVault& v) { return v.purgeRecords(at(1000)); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Both dictations start before 1000, so the purge picks the same two rows as the bulk
    // deletion.
    const QUuid first = failedDictation(*vault, 100);
    const QUuid refused = failedDictation(*vault, 200);
    ASSERT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(refused)));
    // A trigger is stored in the database itself, so it acts on the vault's connection although
    // another one creates it. RAISE(ABORT) makes the DELETE of this one row fail with an error.
    RawDatabase(root.databasePath())
        .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON dictations WHEN old.id = '%1' "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END;")
                  .arg(upper(refused)));
    EXPECT_FALSE(test.remove(*vault));
    EXPECT_TRUE(hasRow(refused));
    EXPECT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(refused))) << "the row came back without its audio";
    // The first row may be gone, if its deletion was committed before the failure, or back again,
    // if it was rolled back with the other. Both are accepted as long as the row and its file
    // share the same fate.
    if (hasRow(first)) {
      EXPECT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(first)));
    } else {
      EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(first))) << "a committed deletion left its audio";
    }
    // Clearing up lets the next case create a trigger of the same name and start without rows from
    // this one.
    RawDatabase(root.databasePath()).exec(QStringLiteral("DROP TRIGGER refuse;"));
    ASSERT_TRUE(vault->deleteRecoveryHistory());
  }
}

// Counts the log checkpoints the store runs while it lives.
class CheckpointCounter {
 public:
  // SQLite holds one trace callback for a connection, so a second counter on the same vault would
  // replace the first. It also keeps the pointer to this object, which must therefore stay where
  // it is while the trace is on.
  explicit CheckpointCounter(DictationVault& vault) : handle_(DictationVaultTestAccess::handle(vault)) {
    sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &CheckpointCounter::seen, this);
  }
  // Takes the trace off before that pointer becomes invalid. The handle is used here once more, so
  // the vault has to outlive the counter.
  ~CheckpointCounter() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
  int count() const { return count_; }

 private:
  static int seen(unsigned, void* self, void*, void* text) {
    if (QByteArray(static_cast<const char*>(text)).contains("wal_checkpoint")) ++static_cast<CheckpointCounter*>(self)->count_;
    return 0;
  }
  sqlite3* handle_;
  int count_ = 0;
};

// Every row's own checkpoint rewrote the whole log again: one per operation is enough.
TEST_F(HistoryDeletionTest, BulkDeletionCheckpointsOncePerOperation) {
  keepUsage();
  std::vector<QUuid> ids;
  for (int i = 0; i < 5; ++i) ids.push_back(finishedDictation(*vault, 100 + i, 110 + i));
  ids.push_back(QUuid::createUuid());  // no row: its kept figures are looked for too
  {
    // Six ids go in and five have rows, so 5 are reported and the log is checkpointed once. The
    // block ends the trace before the next dictations are created, which keeps the statements of
    // that setup out of the count.
    CheckpointCounter counter(*vault);
    auto deleted = vault->deleteRecords(ids);
    ASSERT_TRUE(deleted);
    EXPECT_EQ(*deleted, 5);
    EXPECT_EQ(counter.count(), 1);
  }
  // Five ready rows and a failed one give both of the following calls something to delete;
  // together they empty the table.
  for (int i = 0; i < 5; ++i) finishedDictation(*vault, 200 + i, 210 + i);
  failedDictation(*vault, 300);
  {
    CheckpointCounter counter(*vault);
    ASSERT_TRUE(vault->deleteStandardHistory());
    EXPECT_EQ(counter.count(), 1);
  }
  {
    CheckpointCounter counter(*vault);
    ASSERT_TRUE(vault->deleteRecoveryHistory());
    EXPECT_EQ(counter.count(), 1);
  }
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations;")), 0);
  EXPECT_EQ(walBytes(), 0);
}

// A disk that fills up part-way through the erase must not cost the key of what is still there.
TEST_F(HistoryDeletionTest, AFullDatabaseDuringTheEraseReportsItsErrorAndKeepsTheKey) {
  keepUsage();
  const QUuid kept = finishedDictation(*vault, 100, 110);
  // The key is read from the secret store itself, where a later open has to find it, and compared
  // with a second reading after the failed erase.
  const auto keyBefore = root.secretStore()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                               SecretStoreVaultKeyProvider::defaultAccount);
  ASSERT_TRUE(keyBefore);
  SqliteDatabase& database = DictationVaultTestAccess::database(*vault);
  {
    // Fill every page the file may have, so the first statement that needs one more fails.
    auto pages = database.prepare("PRAGMA page_count;");
    ASSERT_TRUE(pages && *pages->step());
    // The limit equals the present size: a file of 60 pages, for example, gets a limit of 60 and
    // cannot grow. It is set through the vault's own connection because max_page_count is not
    // stored in the file.
    const QByteArray limit = QByteArray("PRAGMA max_page_count = ") + QByteArray::number(pages->integer(0)) + ';';
    ASSERT_TRUE(database.execute(limit.constData()));
  }
  // Deleting frees pages rather than taking them; the statement of the erase that writes new
  // content is the one that finds the disk full.
  RawDatabase(root.databasePath())
      .exec(QStringLiteral("CREATE TRIGGER fill AFTER DELETE ON correction_rules BEGIN "
                           "INSERT INTO correction_candidates (id, source_text, replacement_text, updated_at) "
                           "VALUES ('X', randomblob(200000), x'00', 1); END;"
                           "INSERT INTO correction_rules (id, source_text, replacement_text, created_at) "
                           "VALUES ('R', x'00', x'00', 1);"));
  // Emptying correction_rules fires the trigger for the row 'R', and its insert of 200'000 random
  // bytes runs out of pages in the middle of the erase.
  auto erased = vault->deleteAll();
  ASSERT_FALSE(erased) << "the erase went through a full disk";
  const auto* error = std::get_if<DictationVaultError>(&erased.error());
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->message.contains(QStringLiteral("full"))) << error->message.toStdString();
  auto keyAfter = root.secretStore()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                        SecretStoreVaultKeyProvider::defaultAccount);
  ASSERT_TRUE(keyAfter);
  // What is still in the database is sealed under this key, so replacing it after a failed erase
  // would make that content unreadable. No compaction request may be left behind either.
  EXPECT_EQ(*keyAfter, *keyBefore);
  EXPECT_FALSE(needsVacuum());
  (void)kept;
}

// One deletion scope and its outcome: `standard` picks the call and turns the expectations round,
// and `deleted` plus `remaining` add up to the five rows the test creates.
struct ScopeCase {
  const char* name;
  bool standard;
  int deleted;
  int remaining;
};

// Adds the parameter to the vault fixture, so each scope runs against a vault of its own.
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
  // The argument `true` makes this transcript partial. Its status alone would put it with the two
  // finished dictations, so a scope chosen by status would delete it from the wrong side.
  ASSERT_TRUE(vault->storeTranscript(partial, QStringLiteral("half"), QStringLiteral("Half"), at(410), 0, true, 2));
  const QUuid underWay = recordingDictation(*vault, 500);

  const ScopeCase scope = GetParam();
  auto deleted = scope.standard ? vault->deleteStandardHistory() : vault->deleteRecoveryHistory();
  ASSERT_TRUE(deleted) << describe(deleted.error()).toStdString();
  EXPECT_EQ(*deleted, scope.deleted);
  // The ready rows belong to the standard scope, the failed and partial ones to the recovery
  // scope, so each expectation is `standard` or its opposite. The dictation under way belongs to
  // neither and stays in both runs.
  EXPECT_EQ(hasRow(ready1), !scope.standard);
  EXPECT_EQ(hasRow(ready2), !scope.standard);
  EXPECT_EQ(hasRow(failed), scope.standard);
  EXPECT_EQ(hasRow(partial), scope.standard);
  EXPECT_TRUE(hasRow(underWay));
  EXPECT_EQ(QFileInfo::exists(vault->recoveryAudioPath(failed)), scope.standard);
  EXPECT_EQ(QFileInfo::exists(vault->recoveryAudioPath(partial)), scope.standard);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations;")), scope.remaining);
  // The recovery run leaves the ready rows in place, so the absence of figures is expected for the
  // standard run alone.
  if (scope.standard) {
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 0);
  }
  EXPECT_EQ(walBytes(), 0);
}

// The last argument turns the scope's name into the end of the test's name, which should keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scopes, HistoryScopeTest,
                         ::testing::Values(ScopeCase{"standard", true, 2, 3}, ScopeCase{"recovery", false, 2, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The privacy page's "saved" count and the History's "Delete all" speak of the same dictations: a
// dictation whose text was kept but whose insertion failed waits in the Recovery Inbox, as does a
// partial one, and neither is a saved dictation.
TEST_F(HistoryDeletionTest, TheSavedCountIsWhatDeletingTheStandardHistoryRemoves) {
  finishedDictation(*vault, 100, 110);
  const QUuid failedWithText = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, failedWithText, 200)));
  writeBytes(vault->recoveryAudioPath(failedWithText), fakeWav);
  ASSERT_TRUE(vault->markTranscribing(failedWithText, 1.0));
  ASSERT_TRUE(vault->storeTranscript(failedWithText, QStringLiteral("kept"), QStringLiteral("Kept."), at(205), 0,
                                     false, 2));
  // Failing after the transcript was stored gives a failed row that still holds its final text, so
  // the presence of a text cannot be what makes a dictation saved.
  ASSERT_TRUE(vault->markFailed(failedWithText, QStringLiteral("Nothing took the text."), true, at(206)));
  const QUuid partial = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(testing::draftFor(*vault, partial, 300)));
  writeBytes(vault->recoveryAudioPath(partial), fakeWav);
  ASSERT_TRUE(vault->markTranscribing(partial, 1.0));
  ASSERT_TRUE(vault->storeTranscript(partial, QStringLiteral("half"), QStringLiteral("Half"), at(310), 0, true, 2));
  ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE final_transcript IS NOT NULL;")), 3)
      << "every row of this history holds a text";

  auto before = vault->privacyInventory();
  ASSERT_TRUE(before);
  // Of the three rows with a text, one is failed and one partial, which leaves 1. Those two are
  // also the ones whose recordings are counted next.
  EXPECT_EQ(before->savedTranscriptCount, 1);
  EXPECT_EQ(before->recoveryAudioCount, 2);
  ASSERT_TRUE(vault->deleteStandardHistory());
  auto after = vault->privacyInventory();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->savedTranscriptCount, 0) << "nothing the History lists is left";
  EXPECT_EQ(after->recoveryAudioCount, 2) << "the Recovery Inbox keeps its recordings";
}

TEST_F(HistoryDeletionTest, ErasingTranscriptsKeepsAFailedRowWithItsRecordingAndAsksForCompaction) {
  keepUsage();
  const QUuid ready = finishedDictation(*vault, 100, 110);
  const QUuid failed = failedDictation(*vault, 200);
  // Fills the columns the erase has to clear, so that finding them empty is a result and not the
  // starting state. The single bytes are no sealed text, which is enough because the check is for
  // NULL.
  RawDatabase(root.databasePath())
      .exec(QStringLiteral("UPDATE dictations SET word_count = 7, correction_count = 2, raw_transcript = x'01', "
                           "final_transcript = x'02' WHERE id = '%1';")
                .arg(upper(failed)));
  ASSERT_TRUE(vault->deleteAllTranscripts());
  EXPECT_FALSE(hasRow(ready));
  ASSERT_TRUE(hasRow(failed));
  // The conditions stand in one query, so a count of 1 means that the same row lost its texts and
  // counts and kept its status and recording path.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM dictations WHERE raw_transcript IS NULL AND final_transcript "
                                 "IS NULL AND word_count = 0 AND correction_count = 0 AND status = 'failed' AND "
                                 "recovery_audio_path IS NOT NULL;")),
            1);
  EXPECT_TRUE(QFileInfo::exists(vault->recoveryAudioPath(failed)));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 0);
  // The erase leaves a request in the settings, and the compaction is a separate step:
  // vacuumIfNeeded clears the request once it has run.
  EXPECT_TRUE(needsVacuum());
  EXPECT_EQ(walBytes(), 0);

  ASSERT_TRUE(vault->vacuumIfNeeded());
  EXPECT_FALSE(needsVacuum());
}

TEST_F(HistoryDeletionTest, ErasingTranscriptsWithoutTheStateRowFailsAndChangesNothing) {
  const QUuid ready = finishedDictation(*vault, 100, 110);
  // The erase depends on the row in insights_state. When it is missing, the deletion of the
  // dictation must not take effect on its own, and no compaction may be requested.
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
  // It started at 300, long before the purge date of 10'000, so its age alone would remove it.
  // Being still under way is what keeps it.
  const QUuid underWay = recordingDictation(*vault, 300);
  const qint64 coverage = count(QStringLiteral("SELECT CAST(coverage_start AS INTEGER) FROM insights_state;"));
  auto purged = vault->purgeRecords(at(10'000));
  ASSERT_TRUE(purged);
  EXPECT_EQ(*purged, 2);
  EXPECT_FALSE(hasRow(old1));
  EXPECT_FALSE(hasRow(old2));
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(old2)));
  EXPECT_TRUE(hasRow(underWay));
  // The finished dictation's figures outlive its row, and the failed one adds none. The coverage
  // start stays put as well, whereas deleting an expired dictation by its id removes the figures
  // and restarts the coverage.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM usage_metrics;")), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT CAST(coverage_start AS INTEGER) FROM insights_state;")), coverage);
  EXPECT_EQ(count(QStringLiteral("SELECT automatic_expiry FROM insights_state;")), 0);
  EXPECT_EQ(walBytes(), 0);
}

TEST_F(HistoryDeletionTest, ErasingEverythingLeavesNothingAndANewKey) {
  keepUsage();
  // The key is copied out as text before the erase, because the new one takes its place under the
  // same account.
  const QString oldKey = root.secretStore()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                               SecretStoreVaultKeyProvider::defaultAccount)
                             .value()
                             .toBase64();
  const QUuid failed = failedDictation(*vault, 100);
  const QUuid ready = finishedDictation(*vault, 200, 210, true);
  // Puts a row in audio_archive and a file in the archive folder. With the term and the rule
  // inserted next, the checks for emptiness have something to have been removed.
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
  // The two switches set by keepUsage part ways here: retention is off after the erase, while
  // collection stays on.
  EXPECT_EQ(count(QStringLiteral("SELECT retention_enabled FROM insights_state;")), 0);
  EXPECT_EQ(count(QStringLiteral("SELECT collection_enabled FROM insights_state;")), 1) << "the switch keeps its value";
  const QString newKey = root.secretStore()->find(QStringLiteral("com.pellumar.app.tests.vault"),
                                               SecretStoreVaultKeyProvider::defaultAccount)
                             .value()
                             .toBase64();
  EXPECT_NE(newKey, oldKey);
  EXPECT_TRUE(needsVacuum());

  // The next dictation is sealed under the new key, and the store opens again with it.
  const QUuid next = finishedDictation(*vault, 300, 310);
  // Closing the first vault makes the second one depend on the key in the secret store. Reading
  // the text back then shows that the stored key is the one the dictation was sealed with after
  // the erase.
  vault.reset();
  auto reopened = root.open();
  ASSERT_TRUE(reopened) << describe(reopened.error()).toStdString();
  auto read = (*reopened)->record(next);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->finalTranscript, QStringLiteral("One two three."));
}

TEST_F(HistoryDeletionTest, CompactionWithoutTheRequestDoesNothing) {
  EXPECT_TRUE(vault->vacuumIfNeeded());
  // needsVacuum is false for a missing key too, so the test asks whether the key was written at
  // all.
  EXPECT_FALSE(settings->contains(HistoryPreferences::vaultNeedsVacuumKey));
}

}  // namespace
}  // namespace pellumar::storage
