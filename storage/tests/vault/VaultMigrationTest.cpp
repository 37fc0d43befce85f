/*
 * Builds stores in old layouts by hand, lets them be migrated, and checks that they end at version
 * 8 with their sealed history intact. Migration is also stopped at chosen steps, by a callback
 * that returns false and by a child process that exits on the spot; both must leave version 1
 * behind and a file that the next opening can migrate. The last test works on a current store and
 * drives the insights triggers with plain SQL.
 */
#include <QProcess>
#include <gtest/gtest.h>

#include "database/SqliteDatabase.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "support/TemporaryVaultRoot.h"
#include "vault/VaultSchema.h"

namespace pellumar::storage {
namespace {

using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// The layout of the oldest stores: none of the columns later versions added.
const char* const versionOneLayout = R"SQL(
CREATE TABLE dictations (id TEXT PRIMARY KEY NOT NULL, started_at REAL NOT NULL, completed_at REAL,
  duration_seconds REAL NOT NULL DEFAULT 0, raw_transcript BLOB, final_transcript BLOB,
  word_count INTEGER NOT NULL DEFAULT 0, words_per_minute REAL NOT NULL DEFAULT 0, language TEXT NOT NULL,
  model_id TEXT NOT NULL, target_bundle_id TEXT, target_app_name TEXT, category TEXT NOT NULL DEFAULT 'other',
  insertion_outcome TEXT, correction_count INTEGER NOT NULL DEFAULT 0, status TEXT NOT NULL,
  recovery_audio_path TEXT, recovery_audio_expires_at REAL, error_message TEXT);
CREATE TABLE correction_rules (id TEXT PRIMARY KEY NOT NULL, source_text BLOB NOT NULL,
  replacement_text BLOB NOT NULL, usage_count INTEGER NOT NULL DEFAULT 0, created_at REAL NOT NULL);
CREATE TABLE correction_candidates (id TEXT PRIMARY KEY NOT NULL, source_text BLOB NOT NULL,
  replacement_text BLOB NOT NULL, seen_count INTEGER NOT NULL DEFAULT 0, dismissed INTEGER NOT NULL DEFAULT 0,
  updated_at REAL NOT NULL);
CREATE TABLE audio_archive (id TEXT PRIMARY KEY NOT NULL, dictation_id TEXT NOT NULL, started_at REAL NOT NULL,
  duration_seconds REAL NOT NULL DEFAULT 0, file_size INTEGER NOT NULL DEFAULT 0, audio_path TEXT NOT NULL,
  language TEXT NOT NULL, model_id TEXT NOT NULL, target_bundle_id TEXT, target_app_name TEXT,
  category TEXT NOT NULL DEFAULT 'other');
CREATE TABLE agentic_tasks (id TEXT PRIMARY KEY NOT NULL, body BLOB);
)SQL";

// Version 5: partial and suppressed flags and rule scopes are there, the insights are not.
const char* const versionFiveAdditions = R"SQL(
ALTER TABLE dictations ADD COLUMN is_partial INTEGER NOT NULL DEFAULT 0;
ALTER TABLE dictations ADD COLUMN persistence_suppressed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE correction_rules ADD COLUMN language_scope TEXT NOT NULL DEFAULT 'all';
)SQL";

// Holds one root at a time. A test builds a fixture, opens or migrates it, closes the vault and
// then calls expectCurrentLayoutWithHistoryKept, which reads the file through its own connection.
class VaultMigrationTest : public ::testing::Test {
 protected:
  // Builds an old store whose history was sealed under the key now in the secret store.
  void buildFixture(int version, bool versionFiveColumns) {
    // No vault has been opened on this root yet, so the data folder has to be made before SQLite
    // can create a file in it.
    ASSERT_TRUE(QDir().mkpath(root().dataFolder()));
    // Goes through a real provider so that the key also lands in the secret store. The vault
    // opened later then finds the key these values were sealed with; a key made only here would
    // end in a key error instead of a migration.
    auto key = root().newProvider()->loadOrCreateKeyData();
    ASSERT_TRUE(key);
    const TranscriptCipher cipher = *TranscriptCipher::fromKey(*key);
    RawDatabase raw(root().databasePath());
    raw.exec(QString::fromLatin1(versionOneLayout));
    if (versionFiveColumns) raw.exec(QString::fromLatin1(versionFiveAdditions));
    // The first placeholder takes the id and the second the sealed blob. Completion time,
    // 'inserted' status and text are all set, so that the row qualifies for the insights view once
    // that exists.
    raw.insertBlob(QStringLiteral("INSERT INTO dictations (id, started_at, completed_at, language, model_id, status, "
                                  "final_transcript, word_count) VALUES (?, 10, 20, 'en', 'm', 'inserted', ?, 3);"),
                   SealedContexts::upperText(dictation),
                   *cipher.seal(QStringLiteral("three words here"),
                                SealedContexts::encryptionContext(dictation, QStringLiteral("final"))));
    // replacement_text is NOT NULL, so a single byte fills it. Only source_text is really sealed.
    raw.insertBlob(QStringLiteral("INSERT INTO correction_rules (id, source_text, replacement_text, created_at) "
                                  "VALUES (?, ?, x'00', 1);"),
                   SealedContexts::upperText(rule),
                   *cipher.seal(QStringLiteral("teh"), SealedContexts::correctionContext(rule, QStringLiteral("source"))));
    // Ids are uppercase in the columns but lowercase in the file name. No file is created at that
    // path, which lets the migration finish the row without touching audio.
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, audio_path, language, model_id) "
                            "VALUES ('%1', '%2', 10, '%3', 'en', 'm');")
                 .arg(SealedContexts::upperText(archive), SealedContexts::upperText(dictation),
                      root().archiveFolder() + u'/' + SealedContexts::lowerText(archive) + QStringLiteral(".wav")));
    raw.exec(QStringLiteral("PRAGMA user_version = %1;").arg(version));
  }

  QStringList columnsOf(const char* table) {
    RawDatabase raw(root().databasePath());
    return raw.column(QStringLiteral("SELECT name FROM pragma_table_info('%1');").arg(QLatin1String(table)));
  }

  // Expects the vault to be closed. It fits every fixture, because the starting versions differ
  // but the result must not.
  void expectCurrentLayoutWithHistoryKept() {
    RawDatabase raw(root().databasePath());
    EXPECT_EQ(raw.integer(QStringLiteral("PRAGMA user_version;")), 8);
    const QStringList dictations = raw.column(QStringLiteral("SELECT name FROM pragma_table_info('dictations');"));
    for (const char* column : {"is_partial", "persistence_suppressed", "metrics_version"}) {
      EXPECT_TRUE(dictations.contains(QLatin1String(column))) << column;
    }
    // ALTER TABLE ADD COLUMN appends, so the order of the added columns shows in the table. A
    // freshly created store also ends with metrics_version, and migrated stores must agree with
    // it.
    EXPECT_EQ(dictations.last(), QStringLiteral("metrics_version"));
    // The old rule had no origin, and in the oldest layouts no scope either. Both must come out
    // with their defaults, 'all' and 'manual'.
    EXPECT_EQ(raw.column(QStringLiteral("SELECT language_scope || ' ' || origin FROM correction_rules;")),
              QStringList{QStringLiteral("all manual")});
    EXPECT_TRUE(raw.column(QStringLiteral("SELECT name FROM pragma_table_info('correction_candidates');"))
                    .contains(QStringLiteral("reason")));
    // The archive row had no file: it was "legacy" and ends sealed without file work.
    EXPECT_EQ(raw.column(QStringLiteral("SELECT audio_format FROM audio_archive;")), QStringList{QStringLiteral("sealed-v2")});
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'agentic_tasks';")), 0);
    // One trigger each for insert, update and delete on dictations.
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger';")), 3);
    // The dictation was written before any insights objects existed and must nevertheless show up
    // in the view.
    EXPECT_EQ(raw.column(QStringLiteral("SELECT id FROM insights_live;")), QStringList{SealedContexts::upperText(dictation)});
    EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations WHERE final_transcript IS NOT NULL;")), 1);
  }

  // A new, empty root for the next case of a table.
  void fresh() {
    // The new root is built before the old one is destroyed. The secret store changes with it, so
    // buildFixture has to run again before anything is opened.
    rootStorage = std::make_unique<TemporaryVaultRoot>();
  }

  std::unique_ptr<TemporaryVaultRoot> rootStorage = std::make_unique<TemporaryVaultRoot>();
  // Looks the root up through the pointer on each call. A reference kept across fresh() would
  // dangle.
  TemporaryVaultRoot& root() { return *rootStorage; }
  // Fixed ids, because the same value goes into the row, into the sealing context and into the
  // later comparison.
  const QUuid dictation = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4C57-9A3E-2B8D1F0E7C65"));
  const QUuid rule = QUuid::fromString(QStringLiteral("1A2B3C4D-0000-4C57-9A3E-2B8D1F0E7C65"));
  const QUuid archive = QUuid::fromString(QStringLiteral("9E8D7C6B-1111-4C57-9A3E-2B8D1F0E7C65"));
};

TEST_F(VaultMigrationTest, OldLayoutsReachTheCurrentOneWithTheirHistory) {
  struct Case {
    int version;
    bool versionFiveColumns;
  };
  // Version 0 with the oldest columns is a file that never recorded its version.
  for (const Case& c : {Case{1, false}, Case{2, false}, Case{0, false}, Case{5, true}, Case{7, true}}) {
    SCOPED_TRACE(c.version);
    fresh();
    // Versions 5 and 7 get the same columns and differ only in the recorded number, so both must
    // still gain origin, reason, audio_format and metrics_version.
    buildFixture(c.version, c.versionFiveColumns);
    auto vault = root().open();
    ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
    vault->reset();
    expectCurrentLayoutWithHistoryKept();
  }
}

TEST_F(VaultMigrationTest, AFailedMigrationLeavesTheFileAsItWasAndTheNextOpeningSucceeds) {
  // Nine is an upper bound, not the number of steps; rounds beyond the last step simply migrate in
  // full and are skipped below.
  for (int stopAt = 1; stopAt <= 9; ++stopAt) {
    SCOPED_TRACE(stopAt);
    fresh();
    buildFixture(1, false);
    const QStringList before = columnsOf("dictations");
    {
      // The inner scope closes this connection before the file is inspected and opened again.
      auto database = SqliteDatabase::open(root().databasePath());
      ASSERT_TRUE(database);
      // The callback is asked with a step number and returning false stops the migration. With
      // stopAt at 3, steps 1 and 2 pass and step 3 is refused.
      auto migrated = VaultSchema::migrate(**database, [&](int step) { return step < stopAt; });
      if (migrated) continue;  // fewer steps than stopAt: nothing was interrupted
    }
    // Columns and version must both be the old ones. New columns under version 1, or a raised
    // version without them, would mean that steps were committed one by one.
    EXPECT_EQ(columnsOf("dictations"), before);
    EXPECT_EQ(RawDatabase(root().databasePath()).integer(QStringLiteral("PRAGMA user_version;")), 1);
    auto vault = root().open();
    ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
    vault->reset();
    expectCurrentLayoutWithHistoryKept();
  }
}

// A process that dies in the middle of the migration, without any chance to roll back.
PELLUMAR_TEST_CHILD(dieDuringMigration, [](const QStringList& arguments) {
  auto database = SqliteDatabase::open(arguments.value(0));
  if (!database) return 2;
  (void)VaultSchema::migrate(**database, [](int step) {
    // std::_Exit runs no destructors and no exit handlers, so neither the transaction nor the
    // connection is wound up. Exit code 0 means that step 4 was reached, 2 that the file did not
    // open, and 3 that the migration returned without getting there.
    if (step == 4) std::_Exit(0);
    return true;
  });
  return 3;
});

TEST_F(VaultMigrationTest, AProcessKilledDuringMigrationLeavesAStoreThatOpens) {
  buildFixture(1, false);
  QProcess child;
  // The fixture's own connection is already closed, so the child is alone on the file.
  pellumar::testing::startChild(child, QStringLiteral("dieDuringMigration"), {root().databasePath()});
  ASSERT_TRUE(child.waitForFinished(30000));
  // Guards the rest of the test: with any other code the child did not die mid-migration and the
  // checks below would prove nothing.
  ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
  // This is the first connection after the death. SQLite drops the unfinished transaction when it
  // opens the file, so the version still reads 1.
  EXPECT_EQ(RawDatabase(root().databasePath()).integer(QStringLiteral("PRAGMA user_version;")), 1);
  auto vault = root().open();
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  vault->reset();
  expectCurrentLayoutWithHistoryKept();
}

TEST_F(VaultMigrationTest, TheInsightsTriggersFollowTheirSettings) {
  ASSERT_TRUE(root().open());
  RawDatabase raw(root().databasePath());
  // Both settings are 0 in a new store. The table has a single row, so no WHERE clause is needed.
  raw.exec(QStringLiteral("UPDATE insights_state SET retention_enabled = 1, collection_enabled = 1;"));
  // The byte x'01' only makes the transcript non-null. Triggers cannot unseal text, and no vault
  // reads this row.
  raw.exec(QStringLiteral("INSERT INTO dictations (id, started_at, completed_at, language, model_id, status, "
                          "final_transcript, insertion_outcome, target_bundle_id) "
                          "VALUES ('A', 10, 20, 'en', 'm', 'inserted', x'01', 'inserted', 'org.example');"));
  EXPECT_EQ(raw.column(QStringLiteral("SELECT id || ' ' || target_bundle_id FROM usage_metrics;")),
            QStringList{QStringLiteral("A org.example")});
  // Suppressing a dictation after it was counted must take its metrics row away again, which
  // exercises the update trigger.
  raw.exec(QStringLiteral("UPDATE dictations SET persistence_suppressed = 1 WHERE id = 'A';"));
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM usage_metrics;")), 0);
  // The start of coverage is NULL in a new store, so a value here was set by the statements above.
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT coverage_start IS NOT NULL FROM insights_state;")), 1);

  raw.exec(QStringLiteral("INSERT INTO dictations (id, started_at, completed_at, language, model_id, status, "
                          "final_transcript) VALUES ('B', 10, 20, 'en', 'm', 'ready', x'01');"));
  // Must be switched on before the delete, because the delete trigger reads it at that moment.
  // With it on, the metrics of B outlive the dictation.
  raw.exec(QStringLiteral("UPDATE insights_state SET automatic_expiry = 1;"));
  raw.exec(QStringLiteral("DELETE FROM dictations WHERE id = 'B';"));
  EXPECT_EQ(raw.column(QStringLiteral("SELECT id FROM usage_metrics;")), QStringList{QStringLiteral("B")});
}

}  // namespace
}  // namespace pellumar::storage
