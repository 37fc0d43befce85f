/*
 * Checks how a vault's key lives in the Secret Service across openings: created once, reused
 * later, and not replaced while sealed rows depend on it. Tests open a vault through
 * openKeyringVault(), write one sealed row straight into its database and open it again under
 * changed conditions. The two KeyringRestart tests are halves of one scenario and share a folder
 * and a key, so the first must run before the second.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "support/TemporaryVaultRoot.h"

// These run only inside a private session bus with an unlocked GNOME Keyring (see this folder's
// CMakeLists.txt), against the real Secret Service.
namespace pellumar::storage {
namespace {

using testing::RawDatabase;

const auto keyringPolicy = BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.keyringtests"));
const QString keyringService = QStringLiteral("com.pellumar.app.keyringtests.vault");
const QString keyringAccount = SecretStoreVaultKeyProvider::defaultAccount;
// Fixed, because the same id goes into both the encryption context and the row, and those two have
// to agree for the text to be opened.
const QUuid dictation = QUuid::fromString(QStringLiteral("6F1C2B9E-0D4A-4C57-9A3E-2B8D1F0E7C65"));

Expected<std::unique_ptr<DictationVault>, VaultError> openKeyringVault(const QString& support) {
  platform::FakeFileLocations locations(support);
  return DictationVault::live(locations, keyringPolicy, platform::createSecretServiceStore());
}

// Repeats the folder and file layout used by the vault for this policy, so it has to change along
// with the bundle identifier.
QString databaseOf(const QString& support) {
  return support + QStringLiteral("/com.pellumar.app.keyringtests/Data/Pellumar.sqlite");
}

// Seals with the vault's own cipher but inserts over a raw connection, so the vault must already
// be open and its tables present. The id is stored in the form given by upperText. A failed
// assertion here ends only this helper and not the calling test.
void sealDictation(DictationVault& vault, const QString& database) {
  auto sealed = vault.cipher().seal(QStringLiteral("kept across restarts"),
                                    SealedContexts::encryptionContext(dictation, QStringLiteral("final")));
  ASSERT_TRUE(sealed);
  RawDatabase raw(database);
  raw.insertBlob(QStringLiteral("INSERT INTO dictations (id, started_at, language, model_id, status, final_transcript) "
                                "VALUES (?, 1, 'en', 'm', 'ready', ?);"),
                 SealedContexts::upperText(dictation), *sealed);
}

TEST(VaultOnSecretService, TheFirstOpeningStoresAKeyThatLaterOpeningsReuse) {
  QTemporaryDir support;
  auto secretStore = platform::createSecretServiceStore();
  (void)secretStore->remove(keyringService, keyringAccount);
  // The old item was removed just above, so this opening has to create the key. Its 32 bytes are
  // compared after the second opening to show that they were not overwritten.
  auto first = openKeyringVault(support.path());
  ASSERT_TRUE(first) << describe(first.error()).toStdString();
  auto stored = secretStore->find(keyringService, keyringAccount);
  ASSERT_TRUE(stored) << stored.error().message.toStdString();
  EXPECT_EQ(stored->size(), 32);
  sealDictation(**first, databaseOf(support.path()));
  first->reset();

  auto second = openKeyringVault(support.path());
  ASSERT_TRUE(second) << describe(second.error()).toStdString();
  EXPECT_EQ(secretStore->find(keyringService, keyringAccount).value(), *stored);
  ASSERT_TRUE(secretStore->remove(keyringService, keyringAccount));
}

TEST(VaultOnSecretService, WithTheItemDeletedAndSealedRowsPresentTheOpeningFailsAndKeepsEveryRow) {
  QTemporaryDir support;
  auto secretStore = platform::createSecretServiceStore();
  (void)secretStore->remove(keyringService, keyringAccount);
  {
    auto vault = openKeyringVault(support.path());
    ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
    sealDictation(**vault, databaseOf(support.path()));
  }
  // Removed only after the inner scope has closed the vault, so the next opening finds a sealed
  // row without a key. It must fail with keyMissing: a new key couldn't open that row, and storing
  // one would make the loss look like a normal vault.
  ASSERT_TRUE(secretStore->remove(keyringService, keyringAccount));

  auto reopened = openKeyringVault(support.path());
  ASSERT_FALSE(reopened);
  EXPECT_EQ(std::get<VaultKeyError>(reopened.error()), VaultKeyError::keyMissing());
  auto item = secretStore->find(keyringService, keyringAccount);
  ASSERT_FALSE(item);
  EXPECT_EQ(item.error().status, platform::SecretStoreStatus::itemNotFound) << "no new key may replace the lost one";
  RawDatabase raw(databaseOf(support.path()));
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations WHERE final_transcript IS NOT NULL;")), 1);
}

// The two halves of a restart: the ctest entry runs them in two separate session buses, each
// with its own keyring daemon, over one home folder.
QString restartSupportFolder() { return QDir::homePath() + QStringLiteral("/restart-support"); }

TEST(KeyringRestart, SealsHistoryBeforeRestart) {
  // An unset variable counts as empty, so an ordinary run skips both halves.
  if (qEnvironmentVariableIsEmpty("PELLUMAR_KEYRING_RESTART")) GTEST_SKIP() << "runs as half of a restart test";
  ASSERT_TRUE(QDir().mkpath(restartSupportFolder()));
  auto vault = openKeyringVault(restartSupportFolder());
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  // Neither the key nor the folder is cleaned up here, since the second half needs both.
  sealDictation(**vault, databaseOf(restartSupportFolder()));
}

TEST(KeyringRestart, OpensHistoryAfterRestart) {
  if (qEnvironmentVariableIsEmpty("PELLUMAR_KEYRING_RESTART")) GTEST_SKIP() << "runs as half of a restart test";
  // Opening is itself the main check, as a vault with sealed rows and no key refuses to open. The
  // count of 1 also requires that the folder held no dictations before the first half ran.
  auto vault = openKeyringVault(restartSupportFolder());
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  RawDatabase raw(databaseOf(restartSupportFolder()));
  EXPECT_EQ(raw.integer(QStringLiteral("SELECT count(*) FROM dictations;")), 1);
}

}  // namespace
}  // namespace pellumar::storage
