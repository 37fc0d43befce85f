/*
 * Checks that erasing everything also replaces the vault key in the Secret Service, and that the
 * vault goes on working under the new key. One test opens a vault, notes the key, erases, writes
 * another dictation and reopens the vault to read it. A separate secret store object looks at the
 * item from outside the vault.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "support/FinishedDictations.h"

// Runs only inside a private session bus with an unlocked GNOME Keyring (see this folder's
// CMakeLists.txt), against the real Secret Service.
namespace pellumar::storage {
namespace {

const auto erasePolicy = BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.erasetests"));
const QString eraseService = QStringLiteral("com.pellumar.app.erasetests.vault");
const QString eraseAccount = SecretStoreVaultKeyProvider::defaultAccount;

// Each call creates its own secret store, so a reopened vault can get the key only from the Secret
// Service and not from an object shared with the first.
Expected<std::unique_ptr<DictationVault>, VaultError> openErasableVault(const QString& support) {
  platform::FakeFileLocations locations(support);
  return DictationVault::live(locations, erasePolicy, platform::createSecretServiceStore());
}

TEST(EraseEverythingOnSecretService, TheItemIsReplacedAndTheNextDictationIsSealedUnderTheNewKey) {
  QTemporaryDir support;
  auto secretStore = platform::createSecretServiceStore();
  (void)secretStore->remove(eraseService, eraseAccount);
  auto vault = openErasableVault(support.path());
  ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
  // Must be read before deleteAll(), as the old key can't be fetched afterwards for the
  // comparison.
  const auto oldKey = secretStore->find(eraseService, eraseAccount);
  ASSERT_TRUE(oldKey);
  testing::finishedDictation(**vault, 100, 110);

  ASSERT_TRUE((*vault)->deleteAll());
  auto recent = (*vault)->recent(10);
  ASSERT_TRUE(recent);
  EXPECT_TRUE(recent->empty());
  const auto newKey = secretStore->find(eraseService, eraseAccount);
  ASSERT_TRUE(newKey) << newKey.error().message.toStdString();
  EXPECT_EQ(newKey->size(), 32);
  EXPECT_NE(*newKey, *oldKey);

  const QUuid next = testing::finishedDictation(**vault, 200, 210);
  // Closing and reopening proves that the stored key is the one that sealed the dictation; the
  // open vault could still read it with a key held only in memory.
  vault->reset();
  auto reopened = openErasableVault(support.path());
  ASSERT_TRUE(reopened) << describe(reopened.error()).toStdString();
  auto read = (*reopened)->record(next);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((*read)->finalTranscript, QStringLiteral("One two three."));
  ASSERT_TRUE(secretStore->remove(eraseService, eraseAccount));
}

}  // namespace
}  // namespace pellumar::storage
