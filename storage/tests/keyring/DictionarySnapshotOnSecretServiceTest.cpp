/*
 * Checks that loading a dictionary snapshot uses the vault key already in the Secret Service and
 * does not create one. It first loads with no key stored and expects an error, then lets a live
 * vault create the key and a term, and loads again. The steps depend on each other and must stay
 * in this order.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/learning/DictionarySnapshot.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"

// Inside a private session bus with an unlocked GNOME Keyring, against the real Secret Service.
namespace pellumar::storage {
namespace {

const auto policy = BundleIdentifierPolicy::qa(QStringLiteral("com.pellumar.app.snapshottests"));
// Has to name the same item the vault uses under the policy above, or the removals and the lookup
// would act on a different one.
const QString service = QStringLiteral("com.pellumar.app.snapshottests.vault");

TEST(DictionarySnapshotOnSecretService, ReadsWithTheExistingKeyAndNeverMakesOne) {
  QTemporaryDir support;
  const platform::FakeFileLocations locations(support.path());
  std::shared_ptr<platform::SecretStore> secretStore = platform::createSecretServiceStore();
  (void)secretStore->remove(service, SecretStoreVaultKeyProvider::defaultAccount);

  // The lookup after this failed load matters as much as the error, since a load that stored a
  // fresh key would leave an item behind.
  const auto withoutKey = DictionarySnapshot::load(locations, policy, secretStore);
  ASSERT_FALSE(withoutKey);
  ASSERT_TRUE(withoutKey.error().underlying);
  EXPECT_EQ(std::get<VaultKeyError>(*withoutKey.error().underlying), VaultKeyError::secretStore(-25300));
  EXPECT_FALSE(secretStore->find(service, SecretStoreVaultKeyProvider::defaultAccount)) << "no key was made";

  {
    // The inner scope closes the vault before the snapshot is loaded, so the term is read from
    // what was stored.
    auto vault = DictationVault::live(locations, policy, secretStore);
    ASSERT_TRUE(vault) << describe(vault.error()).toStdString();
    ASSERT_TRUE((*vault)->addDictionaryTerm(QStringLiteral("Kubernetes"), CorrectionLanguageScope::all,
                                            QUuid::createUuid(), QDateTime::currentDateTimeUtc()));
  }
  const auto loaded = DictionarySnapshot::load(locations, policy, secretStore);
  ASSERT_TRUE(loaded) << loaded.error().description().toStdString();
  ASSERT_EQ(loaded->terms().size(), 1);
  EXPECT_EQ(loaded->terms().front().text, QStringLiteral("Kubernetes"));
  ASSERT_TRUE(secretStore->remove(service, SecretStoreVaultKeyProvider::defaultAccount));
}

}  // namespace
}  // namespace pellumar::storage
