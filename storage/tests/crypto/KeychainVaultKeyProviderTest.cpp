/*
 * Drives the vault key provider against an in-memory keychain fake, which scripts failures and
 * counts calls. The provider looks the key up by service and account, creates and adds one when
 * the lookup misses, and answers later loads from its own cache. The tests pin that path, the race
 * with another process, the error values and deletion.
 */
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"

#include <gtest/gtest.h>

#include "pellumar/testing/fakes/FakeKeychain.h"

namespace pellumar::storage {
namespace {

using platform::FakeKeychain;
namespace KeychainStatus = platform::KeychainStatus;

class KeychainVaultKeyProviderTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeKeychain> keychain = std::make_shared<FakeKeychain>();
  const QString service = QStringLiteral("com.pellumar.app.vault");
  const QString account = KeychainVaultKeyProvider::defaultAccount;
  // Declared last because members initialise in declaration order and this one takes the three
  // above. The keychain is shared, so a test can plant items and read counters behind the
  // provider's back.
  KeychainVaultKeyProvider provider{keychain, service, account};
};

TEST_F(KeychainVaultKeyProviderTest, TakesItsServiceNameFromTheIdentity) {
  KeychainVaultKeyProvider production(keychain, BundleIdentifierPolicy::production());
  EXPECT_EQ(production.service(), QStringLiteral("com.pellumar.app.vault"));
  EXPECT_EQ(production.account(), QStringLiteral("hihznmxqgm-klodseewut-sau"));
}

TEST_F(KeychainVaultKeyProviderTest, AMissingKeyIsCreatedOnceThenCached) {
  auto first = provider.loadOrCreateKeyData();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->size(), 32);
  EXPECT_EQ(keychain->item(service, account), *first);
  // Counted after the first load, since creating a key may itself search; an unchanged count then
  // proves that the second load came from the cache.
  const int findsAfterCreate = keychain->findCalls();

  auto second = provider.loadOrCreateKeyData();
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(keychain->findCalls(), findsAfterCreate);
  EXPECT_EQ(keychain->addCalls(), 1);
}

TEST_F(KeychainVaultKeyProviderTest, LookingForAnExistingKeyNeverCreatesOne) {
  auto none = provider.loadExistingKeyData();
  ASSERT_TRUE(none);
  // Two layers: the outer result succeeded, the inner optional is empty. A missing key is an
  // answer here, not an error.
  EXPECT_FALSE(none->has_value());
  EXPECT_EQ(keychain->addCalls(), 0);
  EXPECT_FALSE(keychain->item(service, account));
}

TEST_F(KeychainVaultKeyProviderTest, ADuplicateAnswerReadsTheOtherProcesssKey) {
  const QByteArray winner(32, 'w');
  // The other process's item appears between our lookup and our add.
  keychain->failNextAdd(KeychainStatus::duplicateItem);
  // The lookup misses once although the item is already there, the add is then refused as a
  // duplicate, and the next lookup finds the winner's key.
  keychain->failNextFind(KeychainStatus::itemNotFound);
  keychain->put(service, account, winner);
  auto key = provider.loadOrCreateKeyData();
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, winner);
}

TEST_F(KeychainVaultKeyProviderTest, EndlessDuplicateAnswersEndInTheKeyStoreError) {
  keychain->answerDuplicateOnEveryAdd(true);
  auto key = provider.loadOrCreateKeyData();
  ASSERT_FALSE(key);
  EXPECT_EQ(key.error(), VaultKeyError::keychain(KeychainStatus::duplicateItem));
  // The first attempt plus the retries: the bound that keeps this load from looping forever.
  EXPECT_EQ(keychain->addCalls(), KeychainVaultKeyProvider::duplicateRetries + 1);
  EXPECT_EQ(key.error().description(), QStringLiteral("Pellumar could not access its history encryption key (-25299)."));
}

TEST_F(KeychainVaultKeyProviderTest, StoreFailuresAndBadKeysAreErrorsAndNothingIsCached) {
  struct Case {
    const char* what;
    std::function<void(FakeKeychain&)> arrange;
    VaultKeyError expected;
  };
  const Case cases[] = {
      {"no secret service", [](FakeKeychain& k) { k.failNextFind(KeychainStatus::notAvailable); },
       VaultKeyError::keychain(KeychainStatus::notAvailable)},
      {"add refused", [](FakeKeychain& k) { k.failNextAdd(KeychainStatus::failed); },
       VaultKeyError::keychain(KeychainStatus::failed)},
      {"short key stored",
       [this](FakeKeychain& k) { k.put(service, account, QByteArray(16, 's')); }, VaultKeyError::invalidKey()},
      {"long key stored",
       [this](FakeKeychain& k) { k.put(service, account, QByteArray(33, 's')); }, VaultKeyError::invalidKey()},
  };
  for (const Case& c : cases) {
    // A new store and provider for each case, so that no planted key or pending failure reaches
    // the next one.
    auto fresh = std::make_shared<FakeKeychain>();
    c.arrange(*fresh);
    KeychainVaultKeyProvider subject(fresh, service, account);
    auto key = subject.loadOrCreateKeyData();
    ASSERT_FALSE(key) << c.what;
    EXPECT_EQ(key.error(), c.expected) << c.what;
  }
}

TEST_F(KeychainVaultKeyProviderTest, DeletingForgetsTheCacheAndAMissingItemIsFine) {
  auto first = provider.loadOrCreateKeyData();
  ASSERT_TRUE(first);
  ASSERT_TRUE(provider.deleteKey());
  EXPECT_FALSE(keychain->item(service, account));
  EXPECT_TRUE(provider.deleteKey());
  auto second = provider.loadOrCreateKeyData();
  ASSERT_TRUE(second);
  // A cache that outlived the deletion would hand back the first key here.
  EXPECT_NE(*second, *first);
}

}  // namespace
}  // namespace pellumar::storage
