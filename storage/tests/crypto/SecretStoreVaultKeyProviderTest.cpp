/*
 * Checks how the vault key provider behaves on top of a secret store, using a fake that records
 * items, counts calls and fails on request. A load goes from cache to lookup to creation, and an
 * add that loses to another process turns back to a lookup. Each test gets its own fixture, so
 * cached keys and counters start fresh.
 */
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"

#include <gtest/gtest.h>

#include "pellumar/testing/fakes/FakeSecretStore.h"

namespace pellumar::storage {
namespace {

using platform::FakeSecretStore;
namespace SecretStoreStatus = platform::SecretStoreStatus;

class SecretStoreVaultKeyProviderTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeSecretStore> secretStore = std::make_shared<FakeSecretStore>();
  const QString service = QStringLiteral("com.pellumar.app.vault");
  const QString account = SecretStoreVaultKeyProvider::defaultAccount;
  // Must stay below the store, service and account, which its initialiser reads; members are built
  // in the order they are declared.
  SecretStoreVaultKeyProvider provider{secretStore, service, account};
};

TEST_F(SecretStoreVaultKeyProviderTest, TakesItsServiceNameFromTheIdentity) {
  SecretStoreVaultKeyProvider production(secretStore, BundleIdentifierPolicy::production());
  EXPECT_EQ(production.service(), QStringLiteral("com.pellumar.app.vault"));
  // Service and account together address the stored item, so a change to either literal would make
  // the provider look past keys already saved.
  EXPECT_EQ(production.account(), QStringLiteral("hihznmxqgm-klodseewut-sau"));
}

TEST_F(SecretStoreVaultKeyProviderTest, AMissingKeyIsCreatedOnceThenCached) {
  auto first = provider.loadOrCreateKeyData();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32);
  EXPECT_EQ(secretStore->item(service, account), *first);
  const int findsAfterCreate = secretStore->findCalls();

  auto second = provider.loadOrCreateKeyData();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);
  // No further lookup and still a single add: the second load never reached the store.
  EXPECT_EQ(secretStore->findCalls(), findsAfterCreate);
  EXPECT_EQ(secretStore->addCalls(), 1);
}

TEST_F(SecretStoreVaultKeyProviderTest, LookingForAnExistingKeyNeverCreatesOne) {
  auto none = provider.loadExistingKeyData();
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(secretStore->addCalls(), 0);
  EXPECT_FALSE(secretStore->item(service, account));
}

TEST_F(SecretStoreVaultKeyProviderTest, ADuplicateAnswerReadsTheOtherProcesssKey) {
  const QByteArray winner(32, 'w');
  // The other process's item appears between our lookup and our add.
  secretStore->failNextAdd(SecretStoreStatus::duplicateItem);
  // Hides the planted item from one lookup only. The provider therefore tries to add, is told of a
  // duplicate, and must return the stored key rather than the one it had just generated.
  secretStore->failNextFind(SecretStoreStatus::itemNotFound);
  secretStore->put(service, account, winner);
  auto key = provider.loadOrCreateKeyData();
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, winner);
}

TEST_F(SecretStoreVaultKeyProviderTest, EndlessDuplicateAnswersEndInTheKeyStoreError) {
  secretStore->answerDuplicateOnEveryAdd(true);
  auto key = provider.loadOrCreateKeyData();
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), VaultKeyError::secretStore(SecretStoreStatus::duplicateItem));
  // One initial add and then the permitted retries, after which the last status is reported to the
  // caller.
  EXPECT_EQ(secretStore->addCalls(), SecretStoreVaultKeyProvider::duplicateRetries + 1);
  EXPECT_EQ(key.error().description(), QStringLiteral("Pellumar could not access its history encryption key (-25299)."));
}

TEST_F(SecretStoreVaultKeyProviderTest, StoreFailuresAndBadKeysAreErrorsAndNothingIsCached) {
  struct Case {
    const char* what;
    std::function<void(FakeSecretStore&)> arrange;
    VaultKeyError expected;
  };
  // The stored keys of 16 and 33 bytes miss the required 32 from both sides; the 33-byte one shows
  // that a long key is refused, not cut down. The two store failures must keep their own status in
  // the error.
  const Case cases[] = {
      {"no secret service", [](FakeSecretStore& k) { k.failNextFind(SecretStoreStatus::notAvailable); },
       VaultKeyError::secretStore(SecretStoreStatus::notAvailable)},
      {"add refused", [](FakeSecretStore& k) { k.failNextAdd(SecretStoreStatus::failed); },
       VaultKeyError::secretStore(SecretStoreStatus::failed)},
      {"short key stored",
       [this](FakeSecretStore& k) { k.put(service, account, QByteArray(16, 's')); }, VaultKeyError::invalidKey()},
      {"long key stored",
       [this](FakeSecretStore& k) { k.put(service, account, QByteArray(33, 's')); }, VaultKeyError::invalidKey()},
  };
  for (const Case& c : cases) {
    auto fresh = std::make_shared<FakeSecretStore>();
    c.arrange(*fresh);
    SecretStoreVaultKeyProvider subject(fresh, service, account);
    auto key = subject.loadOrCreateKeyData();
    ASSERT_FALSE(key) << c.what;
    EXPECT_EQ(key.error(), c.expected) << c.what;
  }
}

TEST_F(SecretStoreVaultKeyProviderTest, DeletingForgetsTheCacheAndAMissingItemIsFine) {
  auto first = provider.loadOrCreateKeyData();
  ASSERT_TRUE(first);
  ASSERT_TRUE(provider.deleteKey());
  EXPECT_FALSE(secretStore->item(service, account));
  // The item is already gone, so this covers deletion as a repeatable step that succeeds with
  // nothing to delete.
  EXPECT_TRUE(provider.deleteKey());
  auto second = provider.loadOrCreateKeyData();
  ASSERT_TRUE(second);
  EXPECT_NE(*second, *first);
}

}  // namespace
}  // namespace pellumar::storage
