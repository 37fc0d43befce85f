/*
 * Covers what a plain opening guarantees: folder and file permissions, the exact schema, refusal
 * of misplaced folders, the sweep of old recovery audio and the check of stored audio paths. Tests
 * prepare the file system first, open a vault, and then look at disk, schema or error text.
 * Several close the vault before reading the database raw, so that they see what was really left
 * in the file.
 */
#include "pellumar/storage/vault/DictationVault.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

using testing::permissionsOf;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// Gives an empty text on success, so that error() is read only when there is an error.
QString describeFailure(const Expected<std::unique_ptr<DictationVault>, VaultError>& opened) {
  return opened ? QString() : describe(opened.error());
}

TEST(VaultOpeningTest, ACleanRootGetsPrivateFoldersAndADatabaseAtTheCurrentVersion) {
  QTemporaryDir support;
  platform::FakeFileLocations locations(support.path());
  auto secretStore = std::make_shared<platform::FakeSecretStore>();
  const auto policy = BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.tests"));
  // Goes through live() with a policy instead of the test root, so that the folder names and the
  // secret store service derived from the bundle identifier are checked too.
  auto vault = DictationVault::live(locations, policy, secretStore);
  ASSERT_TRUE(vault) << describeFailure(vault).toStdString();

  const QString root = support.path() + QStringLiteral("/com.pellumar.app.tests");
  for (const char* folder : {"Data", "Recovery", "AudioHistory"}) {
    EXPECT_EQ(permissionsOf(root + u'/' + QLatin1String(folder)), QStringLiteral("700")) << folder;
  }
  const QString database = root + QStringLiteral("/Data/Pellumar.sqlite");
  EXPECT_EQ((*vault)->databasePath(), database);
  EXPECT_EQ(permissionsOf(database), QStringLiteral("600"));
  // Has to be checked while the vault is open, since SQLite normally removes the -wal file when
  // the last connection closes.
  EXPECT_EQ(permissionsOf(database + QStringLiteral("-wal")), QStringLiteral("600"));
  EXPECT_EQ(secretStore->item(QStringLiteral("com.pellumar.app.tests.vault"), QStringLiteral("hihznmxqgm-klodseewut-sau"))
                ->size(),
            32);
  vault->reset();
  RawDatabase raw(database);
  EXPECT_EQ(raw.integer(QStringLiteral("PRAGMA user_version;")), 8);
  // WAL mode is recorded in the database file, so even a connection that sets nothing reports it.
  EXPECT_EQ(raw.column(QStringLiteral("PRAGMA journal_mode;")), QStringList{QStringLiteral("wal")});
}

TEST(VaultOpeningTest, TheSchemaHoldsExactlyTheStoresObjects) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(root.open());
  RawDatabase raw(root.databasePath());
  // Leaves out the indexes SQLite creates by itself for primary keys. Sorting by type and then
  // name makes the list comparable as a whole, so an added, renamed or dropped object fails the
  // test.
  const QStringList objects = raw.column(QStringLiteral(
      "SELECT type || ' ' || name || ' on ' || tbl_name FROM sqlite_master "
      "WHERE name NOT LIKE 'sqlite_autoindex_%' ORDER BY type, name;"));
  const QStringList expected = {
      QStringLiteral("index idx_audio_archive_dictation on audio_archive"),
      QStringLiteral("index idx_audio_archive_started_at on audio_archive"),
      QStringLiteral("index idx_correction_rules_usage on correction_rules"),
      QStringLiteral("index idx_dictations_recovery_expiry on dictations"),
      QStringLiteral("index idx_dictations_started_at on dictations"),
      QStringLiteral("index idx_dictations_status on dictations"),
      QStringLiteral("index idx_usage_metrics_started_at on usage_metrics"),
      QStringLiteral("table audio_archive on audio_archive"),
      QStringLiteral("table correction_candidates on correction_candidates"),
      QStringLiteral("table correction_rules on correction_rules"),
      QStringLiteral("table dictations on dictations"),
      QStringLiteral("table dictionary_terms on dictionary_terms"),
      QStringLiteral("table insights_state on insights_state"),
      QStringLiteral("table usage_metrics on usage_metrics"),
      QStringLiteral("trigger insights_delete on dictations"),
      QStringLiteral("trigger insights_insert on dictations"),
      QStringLiteral("trigger insights_update on dictations"),
      QStringLiteral("view insights_live on insights_live"),
  };
  EXPECT_EQ(objects, expected);

  // Renders a column as name, type, NOT NULL flag and default, for example "audio_format TEXT 1
  // 'sealed-v2'". The ifnull is needed because joining with NULL would turn the whole line into
  // NULL; notnull is quoted because it is an SQL keyword.
  auto columns = [&](const char* table) {
    return raw.column(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || ifnull(dflt_value, '-') "
                                     "FROM pragma_table_info('%1');")
                          .arg(QLatin1String(table)));
  };
  EXPECT_EQ(columns("usage_metrics"),
            (QStringList{"id TEXT 1 -", "started_at REAL 1 -", "completed_at REAL 1 -", "duration_seconds REAL 1 -",
                         "word_count INTEGER 1 -", "correction_count INTEGER 1 -", "target_bundle_id TEXT 0 -",
                         "target_app_name TEXT 0 -", "category TEXT 1 -", "metrics_version INTEGER 1 0"}));
  // The view offers the same ten columns in the same order as usage_metrics, so rows from either
  // can be read alike.
  EXPECT_EQ(raw.column(QStringLiteral("SELECT name FROM pragma_table_info('insights_live');")),
            (QStringList{"id", "started_at", "completed_at", "duration_seconds", "word_count", "correction_count",
                         "target_bundle_id", "target_app_name", "category", "metrics_version"}));
  EXPECT_EQ(columns("audio_archive").last(), QStringLiteral("audio_format TEXT 1 'sealed-v2'"));
  EXPECT_EQ(columns("dictations").last(), QStringLiteral("metrics_version INTEGER 1 0"));
  // The 19 columns of the oldest layout plus is_partial, persistence_suppressed and
  // metrics_version.
  EXPECT_EQ(columns("dictations").size(), 22);
  EXPECT_TRUE(columns("correction_rules").contains(QStringLiteral("origin TEXT 1 'manual'")));
  EXPECT_TRUE(columns("correction_candidates").contains(QStringLiteral("reason TEXT 1 'edit'")));
  // One row with id 1 and everything switched off: collecting insights has to be turned on
  // explicitly.
  EXPECT_EQ(raw.column(QStringLiteral("SELECT id || ',' || retention_enabled || ',' || collection_enabled || ',' || "
                                      "ifnull(coverage_start, 'NULL') || ',' || automatic_expiry FROM insights_state;")),
            QStringList{QStringLiteral("1,0,0,NULL,0")});
}

TEST(VaultOpeningTest, OpeningAgainChangesNothingAndDropsTheRetiredTable) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(root.open());
  QStringList before;
  {
    RawDatabase raw(root.databasePath());
    // Read before the retired table is added, so the comparison at the end proves two things at
    // once: the table is gone and no other definition changed.
    before = raw.column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;"));
    raw.exec(QStringLiteral("CREATE TABLE agentic_tasks (id TEXT PRIMARY KEY, body BLOB);"));
  }
  auto again = root.open();
  ASSERT_TRUE(again) << describeFailure(again).toStdString();
  again->reset();
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;")), before);
}

TEST(VaultOpeningTest, AnOpenDataFolderIsMadePrivate) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(QDir().mkpath(root.dataFolder()));
  // Sets the mode explicitly, because what mkpath leaves depends on the umask of the process.
  ASSERT_EQ(::chmod(QFile::encodeName(root.dataFolder()).constData(), 0755), 0);
  ASSERT_TRUE(root.open());
  EXPECT_EQ(permissionsOf(root.dataFolder()), QStringLiteral("700"));
}

TEST(VaultOpeningTest, ARecoveryFolderThatLinksElsewhereIsRefused) {
  TemporaryVaultRoot root;
  QTemporaryDir elsewhere;
  ASSERT_TRUE(QDir().mkpath(root.root()));
  // Only the parent is created beforehand; the recovery folder's own name must still be free for
  // the link.
  ASSERT_TRUE(QFile::link(elsewhere.path(), root.recoveryFolder()));
  auto opened = root.open();
  ASSERT_FALSE(opened);
  // The temporary path may itself run through a link, and the message names the resolved target,
  // so the expected text needs the canonical path.
  const QString resolved = QFileInfo(elsewhere.path()).canonicalFilePath();
  EXPECT_EQ(describe(opened.error()),
            QStringLiteral("Pellumar history database failed: Created directory escaped intended parent: ") + resolved);
  // The refusal comes before the database is created, so a rejected root is not left half set up.
  EXPECT_FALSE(QFile::exists(root.databasePath()));
}

TEST(VaultOpeningTest, AFileInPlaceOfTheRecoveryFolderIsRefused) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(QDir().mkpath(root.root()));
  // A plain file occupies the name, so no folder can be created there, and opening must fail
  // instead of going on without one.
  QFile blocker(root.recoveryFolder());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(root.open());
}

TEST(VaultOpeningTest, StaleRecoveryAudioIsSweptByAge) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(QDir().mkpath(root.recoveryFolder()));
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  struct Case {
    const char* name;
    qint64 ageHours;
    bool kept;
  };
  // The cases bracket the age limit between 23 and 25 hours. The uppercase ending shows that the
  // match ignores case, and the text file shows that age alone does not doom a file.
  const Case cases[] = {{"old.WAV", 25, false}, {"young.wav", 23, true}, {"notes.txt", 100, true}};
  for (const Case& c : cases) {
    const QString path = root.recoveryFolder() + u'/' + QLatin1String(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    file.close();
    // Set after the file is closed, since a later write would renew the time. At 25 hours the
    // stamp lies 90000 seconds back.
    const utimbuf times{static_cast<time_t>(now - c.ageHours * 3600), static_cast<time_t>(now - c.ageHours * 3600)};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
  }
  ASSERT_TRUE(root.open());
  for (const Case& c : cases) {
    EXPECT_EQ(QFile::exists(root.recoveryFolder() + u'/' + QLatin1String(c.name)), c.kept) << c.name;
  }
}

TEST(VaultOpeningTest, StoredAudioPathsAreCheckedAgainstTheirFolderAndId) {
  TemporaryVaultRoot root;
  auto vault = root.open();
  ASSERT_TRUE(vault);
  const QUuid id = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4C57-9A3E-2B8D1F0E7C65"));
  const QUuid other = QUuid::createUuid();
  const QString expected = root.recoveryFolder() + QStringLiteral("/6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65.wav");
  EXPECT_EQ((*vault)->recoveryAudioPath(id), expected);
  EXPECT_EQ((*vault)->validatedRecoveryAudioPath(expected, id), expected);
  // Spelled differently but the same place: the path is normalised before it is compared, and the
  // clean form is returned.
  EXPECT_EQ((*vault)->validatedRecoveryAudioPath(root.recoveryFolder() + QStringLiteral("/../Recovery/") +
                                                     QStringLiteral("6f1c2b9e-0d4a-4c57-9a3e-2b8d1f0e7c65.wav"),
                                                 id),
            expected);
  // The right folder is not enough. The file name must belong to the given id, and a recovery path
  // does not pass as an archive path even with the matching id.
  EXPECT_FALSE((*vault)->validatedRecoveryAudioPath(expected, other));
  EXPECT_FALSE((*vault)->validatedArchiveAudioPath(expected, id));
  // The comparison respects case, also where the file system might not.
  EXPECT_FALSE((*vault)->validatedRecoveryAudioPath(expected.toUpper(), id));
  // A link in the folder that leads out of it is refused.
  QTemporaryDir elsewhere;
  // The same text was accepted above while nothing existed there. Now a link sits at that name,
  // and although its target does not exist either, the path is refused for where it leads.
  ASSERT_TRUE(QFile::link(elsewhere.path() + QStringLiteral("/x.wav"), expected));
  EXPECT_FALSE((*vault)->validatedRecoveryAudioPath(expected, id));
}

TEST(VaultOpeningTest, AFailingPragmaReportsSQLitesMessage) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(QDir().mkpath(root.dataFolder()));
  QFile notADatabase(root.databasePath());
  ASSERT_TRUE(notADatabase.open(QIODevice::WriteOnly));
  // SQLite reads the file only when the first statement needs it, so the fault shows up after the
  // open call itself. The content matters, because an empty file would pass as a new database.
  notADatabase.write(QByteArray(4096, 'x'));
  notADatabase.close();
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(describe(opened.error()), QStringLiteral("Pellumar history database failed: file is not a database"));
}

}  // namespace
}  // namespace pellumar::storage
