#include <gtest/gtest.h>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"

namespace pellumar::storage {
namespace {

namespace KeychainStatus = platform::KeychainStatus;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;

const QString service = QStringLiteral("com.pellumar.app.tests.vault");
const QString account = KeychainVaultKeyProvider::defaultAccount;

// A store with one sealed dictation, written under the key the fake keychain now holds.
void sealOneDictation(TemporaryVaultRoot& root, const QUuid& id) {
  auto vault = root.open();
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  auto sealed = (*vault)->cipher().seal(QStringLiteral("keep me"), SealedContexts::encryptionContext(id, QStringLiteral("final")));
  ASSERT_TRUE(sealed);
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
  ASSERT_TRUE(root.keychain()->remove(service, account));

  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::keyMissing());
  EXPECT_TRUE(describe(opened.error()).contains(QStringLiteral("this computer")));
  EXPECT_FALSE(root.keychain()->item(service, account)) << "no new key may replace the lost one";
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations WHERE final_transcript IS NOT NULL;")), 1);
}

TEST(VaultKeyLossTest, AnotherKeyWithSealedHistoryFailsAndKeepsBoth) {
  TemporaryVaultRoot root;
  sealOneDictation(root, QUuid::createUuid());
  root.keychain()->put(service, account, QByteArray(32, 'z'));

  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::wrongKey());
  EXPECT_EQ(root.keychain()->item(service, account), QByteArray(32, 'z'));
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations;")), 1);
}

TEST(VaultKeyLossTest, SealedArchiveRowsAloneAlsoNeedTheirKey) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(root.open());
  {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("INSERT INTO audio_archive (id, dictation_id, started_at, audio_path, language, model_id) "
                            "VALUES ('%1', '%2', 1, '/nowhere.wav', 'en', 'm');")
                 .arg(SealedContexts::upperText(QUuid::createUuid()), SealedContexts::upperText(QUuid::createUuid())));
  }
  ASSERT_TRUE(root.keychain()->remove(service, account));
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(std::get<VaultKeyError>(opened.error()), VaultKeyError::keyMissing());
}

TEST(VaultKeyLossTest, AMissingKeyWithNothingSealedGetsANewKey) {
  TemporaryVaultRoot root;
  ASSERT_TRUE(root.open());
  {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("INSERT INTO dictations (id, started_at, language, model_id, status) "
                            "VALUES ('%1', 1, 'en', 'm', 'recording');")
                 .arg(SealedContexts::upperText(QUuid::createUuid())));
  }
  ASSERT_TRUE(root.keychain()->remove(service, account));
  ASSERT_TRUE(root.open());
  EXPECT_EQ(root.keychain()->item(service, account)->size(), 32);
}

TEST(VaultKeyLossTest, NoSecretServiceFailsWithTheKeyStoreError) {
  TemporaryVaultRoot root;
  root.keychain()->failNextFind(KeychainStatus::notAvailable);
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(describe(opened.error()), QStringLiteral("Pellumar could not access its history encryption key (-25291)."));
}

TEST(VaultKeyLossTest, AStoredKeyOfTheWrongLengthIsAnError) {
  TemporaryVaultRoot root;
  root.keychain()->put(service, account, QByteArray(16, 'k'));
  auto opened = root.open();
  ASSERT_FALSE(opened);
  EXPECT_EQ(describe(opened.error()), QStringLiteral("Pellumar history has an invalid encryption key."));
}

}  // namespace
}  // namespace pellumar::storage
