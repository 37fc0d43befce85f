/*
 * Checks what opening a vault does when the stored key is missing, swapped, malformed or
 * unreachable while history may still depend on it. A test puts data in place through a vault or
 * raw SQL, changes the item in the fake secret store, then opens again and looks at the error and
 * at what survived. The database file and the secret store belong to the TemporaryVaultRoot and
 * outlive a single vault, so the second opening meets the state the first one left.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

namespace SecretStoreStatus = platform::SecretStoreStatus;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

// These two must name the very item the vault looks up. With another pair, remove and put would
// touch an unrelated item and the vault would still find its right key.
const QString service = QStringLiteral("com.pellumar.app.tests.vault");
const QString account = SecretStoreVaultKeyProvider::defaultAccount;

// A store with one sealed dictation, written under the key the fake secret store now holds.
void sealOneDictation(TemporaryVaultRoot& root, const QUuid& id) {
  auto vault = root.open();
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  // The context carries the same id and column that the row below gets, so the sealed value
  // belongs to exactly that row and can be read back under the right key.
  auto sealed = (*vault)->cipher().seal(QStringLiteral("keep me"), SealedContexts::encryptionContext(id, QStringLiteral("final")));
  ASSERT_TRUE(sealed);
  // Destroys the vault before the raw connection writes, so the row is added to a store nobody
  // holds open.
  vault->reset();
  RawDatabase raw(root.databasePath());
  raw.insertBlob(QStringLiteral("INSERT INTO dictations (id, started_at, language, model_id, status, final_transcript) "
                                "VALUES (?, 1, 'en', 'm', 'ready', ?);"),
                 SealedContexts::upperText(id), *sealed);
}

TEST(VaultKeyLossTest, AMissingKeyWithSealedHistoryFailsAndDeletesNothing) {
  TemporaryVaultRoot root;
  const QUuid id = QUuid::createUuid();
  sealOneDictation(root, id);
  ASSERT_TRUE(root.secretStore()->remove(service, account));

  auto opened = root.open();
  ASSERT_FALSE(opened);
  // std::get throws if the error holds another alternative, so this line also checks that the
  // failure is a key error and not a database error.
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::keyMissing());
  EXPECT_TRUE(describe(opened.error()).contains(QStringLiteral("this computer")));
  EXPECT_FALSE(root.secretStore()->item(service, account)) << "no new key may replace the lost one";
  RawDatabase raw(root.databasePath());
  // The sealed text must still be there after the refusal, since the user may yet get the old key
  // back.
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations WHERE final_transcript IS NOT NULL;")), 1);
}

TEST(VaultKeyLossTest, AnotherKeyWithSealedHistoryFailsAndKeepsBoth) {
  TemporaryVaultRoot root;
  sealOneDictation(root, QUuid::createUuid());
  // The replacement has the valid length of 32 bytes. A shorter one would fail the length check
  // instead, as the 16-byte key in the last test does, and would not prove that the key is tried
  // against the history.
  root.secretStore()->put(service, account, QByteArray(32, 'z'));

  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::wrongKey());
  // The refused key stays in the secret store as it was: opening neither removes nor overwrites
  // it.
  EXPECT_EQ(root.secretStore()->item(service, account), QByteArray(32, 'z'));
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations;")), 1);
}

TEST(VaultKeyLossTest, SealedArchiveRowsAloneAlsoNeedTheirKey) {
  TemporaryVaultRoot root;
  // This opening creates the database and stores a key. The vault is a temporary and is gone again
  // when the statement ends.
  ASSERT_TRUE(root.open());
  {
    RawDatabase raw(root.databasePath());
    // The row leaves audio_format out and so takes the column's default, 'sealed-v2'. Its file
    // does not exist and there is no dictation, so the archive row alone has to make the missing
    // key an error.
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, audio_path, language, model_id) "
                            "VALUES ('%1', '%2', 1, '/nowhere.wav', 'en', 'm');")
                 .arg(SealedContexts::upperText(QUuid::createUuid()), SealedContexts::upperText(QUuid::createUuid())));
  }
  ASSERT_TRUE(root.secretStore()->remove(service, account));
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::keyMissing());
}

// A kept failed dictation and an archived copy of it, with no text anywhere: audio is all the
// history holds.
void keepAudioOnly(TemporaryVaultRoot& root) {
  auto vault = root.open();
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE((*vault)->begin(testing::draftFor(**vault, id)));
  // The audio bytes are written before the dictation is marked failed and archived, so both steps
  // find a recording at the path the vault expects for this id.
  testing::writeBytes((*vault)->recoveryAudioPath(id), testing::fakeWav);
  ASSERT_TRUE((*vault)->markFailed(id, QStringLiteral("no engine"), true, testing::at(1'000'100)));
  ASSERT_TRUE((*vault)->archiveRecording(id, QUuid::createUuid()));
  // Reads through a second connection while the vault is still open. A count of 0 proves that no
  // transcript can be used to test a key, so a later refusal must come from the audio.
  RawDatabase raw(root.databasePath());
  ASSERT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations WHERE final_transcript IS NOT NULL "
                                       "OR raw_transcript IS NOT NULL;")),
            0);
}

TEST(VaultKeyLossTest, AnotherKeyIsRefusedWhenTheHistoryHoldsOnlyAudio) {
  // The flags say what is taken away again after keepAudioOnly. With both false, both kinds of
  // audio stay; with one true, the other kind alone must be enough to expose a wrong key.
  struct Case {
    const char* kept;
    bool removeArchive;
    bool removeRecovery;
  };
  for (const Case& c : {Case{"recovery and archive audio", false, false}, Case{"recovery audio", true, false},
                        Case{"archived audio", false, true}}) {
    TemporaryVaultRoot root;
    keepAudioOnly(root);
    if (c.removeArchive) {
      // Rows and files go together, so neither can stand in as evidence and the recovery audio is
      // all that is left to test the key against.
      RawDatabase(root.databasePath()).exec(QStringLiteral("DELETE FROM audio_archive;"));
      for (const QString& name : QDir(root.archiveFolder()).entryList(QDir::Files)) QFile::remove(root.archiveFolder() + u'/' + name);
    }
    // Only the files are deleted here. The dictation row stays, but it has no text, so the
    // archived copy is the only sealed content left.
    if (c.removeRecovery) {
      for (const QString& name : QDir(root.recoveryFolder()).entryList(QDir::Files)) QFile::remove(root.recoveryFolder() + u'/' + name);
    }
    // Copied by value before put replaces the item, because the same bytes are needed again below.
    const QByteArray rightKey = *root.secretStore()->item(service, account);
    root.secretStore()->put(service, account, QByteArray(32, 'z'));

    auto opened = root.open();
    ASSERT_FALSE(opened) << c.kept;
    EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::wrongKey()) << c.kept;

    // Opening with the original key afterwards shows that the refusal came from the key and that
    // the failed attempt left the store usable.
    root.secretStore()->put(service, account, rightKey);
    EXPECT_TRUE(root.open()) << c.kept << ": the right key still opens it";
  }
}

TEST(VaultKeyLossTest, DamagedValuesDoNotMakeTheRightKeyLookWrong) {
  TemporaryVaultRoot root;
  std::vector<QUuid> damaged;
  QUuid intact;
  {
    auto vault = root.open();
    ASSERT_TRUE(vault);
    // Every sampled column's first values are damaged; one dictation further on is intact.
    for (int n = 0; n < 12; ++n) {
      // Start times run from 1'000'000 to 1'000'011 for the damaged rows, and the intact one
      // follows at 1'000'500. It comes last both by time and by insertion, so a key check that
      // gave up after a few failures from the front would miss it.
      const QUuid id = QUuid::createUuid();
      ASSERT_TRUE((*vault)->begin(testing::draftFor(**vault, id, 1'000'000 + n)));
      ASSERT_TRUE((*vault)->storeTranscript(id, QStringLiteral("raw words"), QStringLiteral("final words"),
                                            testing::at(1'000'100 + n), 0, false, 1));
      damaged.push_back(id);
    }
    intact = QUuid::createUuid();
    ASSERT_TRUE((*vault)->begin(testing::draftFor(**vault, intact, 1'000'500)));
    ASSERT_TRUE((*vault)->storeTranscript(intact, QStringLiteral("raw kept"), QStringLiteral("final kept"),
                                          testing::at(1'000'600), 0, false, 1));
  }
  {
    RawDatabase raw(root.databasePath());
    for (const QUuid& id : damaged) {
      // Two kinds of damage: raw_transcript becomes 40 zero bytes, while final_transcript becomes
      // 63 bytes, "QK2" followed by the 60 hex digits of 30 random bytes. The second keeps a
      // recognisable start but has content that no key opens.
      raw.exec(QStringLiteral("UPDATE dictations SET raw_transcript = zeroblob(40), final_transcript = "
                              "CAST('QK2' || hex(randomblob(30)) AS BLOB) WHERE id = '%1';")
                   .arg(SealedContexts::upperText(id)));
    }
  }

  auto opened = root.open();
  ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
  auto kept = (*opened)->record(intact);
  // The call can fail, or succeed without finding a row, so both levels are tested before the
  // record is read.
  ASSERT_TRUE(kept && *kept);
  EXPECT_EQ((*kept)->finalTranscript, QStringLiteral("final kept"));
  auto broken = (*opened)->record(damaged.front());
  ASSERT_FALSE(broken) << "a damaged row is reported, not passed off as readable";
  // The fault must be reported against the row. A key error here would wrongly suggest that the
  // whole history is lost.
  EXPECT_FALSE(std::holds_alternative<VaultKeyError>(broken.error()));

  // With nothing intact, the same store refuses the key.
  opened->reset();
  // There is no WHERE clause, so all 13 rows are overwritten, the intact one included. With no
  // value left that opens, a right key cannot be told from a wrong one, and the answer is the
  // cautious one.
  RawDatabase(root.databasePath()).exec(QStringLiteral("UPDATE dictations SET raw_transcript = zeroblob(40), "
                                                       "final_transcript = zeroblob(40);"));
  auto refused = root.open();
  ASSERT_FALSE(refused);
  EXPECT_EQ(std::get<VaultKeyError>(refused.error()), VaultKeyError::wrongKey());
}

TEST(VaultKeyLossTest, AMissingKeyWithNothingSealedGetsANewKey) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(root.open());
  {
    RawDatabase raw(root.databasePath());
    // A row without transcripts, audio or archive entry holds nothing sealed. A rule that only
    // counted dictations would refuse to open this store.
    raw.exec(QStringLiteral("INSERT INTO dictations (id, started_at, language, model_id, status) "
                            "VALUES ('%1', 1, 'en', 'm', 'recording');")
                 .arg(SealedContexts::upperText(QUuid::createUuid())));
  }
  ASSERT_TRUE(root.secretStore()->remove(service, account));
  // Unlike the cases above, a new key can lock nothing away here, so the vault creates one, and
  // the item must exist again with 32 bytes.
  ASSERT_TRUE(root.open());
  EXPECT_EQ(root.secretStore()->item(service, account)->size(), 32);
}

TEST(VaultKeyLossTest, NoSecretServiceFailsWithTheKeyStoreError) {
  TemporaryVaultRoot root;
  // On a fresh root an absent key would simply be created. A lookup that fails must not be taken
  // for an absent key, or a key that exists but cannot be reached might be replaced.
  root.secretStore()->failNextFind(SecretStoreStatus::notAvailable);
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), VaultError(VaultKeyError::secretStore(SecretStoreStatus::notAvailable)));
  EXPECT_TRUE(describe(opened.error()).startsWith(QStringLiteral("Pellumar could not access its history encryption key (-25291).")));
}

TEST(VaultKeyLossTest, AStoredKeyOfTheWrongLengthIsAnError) {
  TemporaryVaultRoot root;
  // There is no history yet, and still the 16-byte item is an error: a malformed key is not
  // treated as a missing one and swapped for a new key.
  root.secretStore()->put(service, account, QByteArray(16, 'k'));
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(describe(opened.error()), QStringLiteral("Pellumar history has an invalid encryption key."));
}

}  // namespace
}  // namespace pellumar::storage
