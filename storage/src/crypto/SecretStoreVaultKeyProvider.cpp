/*
 * Supplies the history's encryption key from the platform's secret store and creates it on first
 * need. Loading, creating and deleting share one cached copy of the key: a load that finds it
 * filled does not touch the store, and creating begins with a load, so an existing key wins over a
 * new one.
 */
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"

#include <openssl/rand.h>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

namespace SecretStoreStatus = platform::SecretStoreStatus;

SecretStoreVaultKeyProvider::SecretStoreVaultKeyProvider(std::shared_ptr<platform::SecretStore> secretStore,
                                                   const BundleIdentifierPolicy& policy, QString account)
    : SecretStoreVaultKeyProvider(std::move(secretStore), RuntimeIdentity::secretStoreServiceName(policy), std::move(account)) {}

SecretStoreVaultKeyProvider::SecretStoreVaultKeyProvider(std::shared_ptr<platform::SecretStore> secretStore, QString service,
                                                   QString account)
    : secretStore_(std::move(secretStore)), service_(std::move(service)), account_(std::move(account)) {}

Expected<std::optional<QByteArray>, VaultKeyError> SecretStoreVaultKeyProvider::loadExistingKeyData() {
  if (cachedKeyData_) {
    if (cachedKeyData_->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
    return std::optional<QByteArray>(*cachedKeyData_);
  }
  auto found = secretStore_->find(service_, account_);
  if (!found) {
    if (found.error().status == SecretStoreStatus::itemNotFound) return std::optional<QByteArray>();
    return unexpected(VaultKeyError::secretStore(found.error().status));
  }
  // A stored value of the wrong length is an error rather than a missing key: answering "none"
  // would make loadOrCreateKeyData() try to add a second key beside it.
  if (found->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
  cachedKeyData_ = *found;
  return std::optional<QByteArray>(*found);
}

// Returns a new key only once the store has accepted it, so nothing can be sealed with a key that
// was not stored. A duplicate starts another round, up to duplicateRetries times after the first;
// any other store error ends the loop at once.
Expected<QByteArray, VaultKeyError> SecretStoreVaultKeyProvider::loadOrCreateKeyData() {
  for (int attempt = 0; attempt <= duplicateRetries; ++attempt) {
    auto existing = loadExistingKeyData();
    if (!existing) return unexpected(existing.error());
    if (*existing) return **existing;

    QByteArray fresh(TranscriptCipher::keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
      return unexpected(VaultKeyError::invalidKey());
    }
    auto added = secretStore_->add(service_, account_, fresh);
    if (added) {
      cachedKeyData_ = fresh;
      return fresh;
    }
    // Another process stored its key meanwhile: read that one, ours is dropped.
    if (added.error().status != SecretStoreStatus::duplicateItem) {
      return unexpected(VaultKeyError::secretStore(added.error().status));
    }
  }
  return unexpected(VaultKeyError::secretStore(SecretStoreStatus::duplicateItem));
}

// Forgets the cached key whether or not the store can remove its item. A missing item is a
// success, so deleting twice is fine.
Status<VaultKeyError> SecretStoreVaultKeyProvider::deleteKey() {
  cachedKeyData_.reset();
  auto removed = secretStore_->remove(service_, account_);
  if (!removed && removed.error().status != SecretStoreStatus::itemNotFound) {
    return unexpected(VaultKeyError::secretStore(removed.error().status));
  }
  return Done{};
}

}  // namespace pellumar::storage
