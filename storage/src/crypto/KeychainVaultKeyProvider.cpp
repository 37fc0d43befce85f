/*
 * Supplies the history's encryption key from the keychain, making and storing one when none is
 * there. Lookups go through a copy cached in the object, filled by a good read or a successful add
 * and emptied by deletion, so the keychain is asked only while no key is cached.
 */
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"

#include <openssl/rand.h>

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

namespace KeychainStatus = platform::KeychainStatus;

KeychainVaultKeyProvider::KeychainVaultKeyProvider(std::shared_ptr<platform::Keychain> keychain,
                                                   const BundleIdentifierPolicy& policy, QString account)
    : KeychainVaultKeyProvider(std::move(keychain), RuntimeIdentity::keychainServiceName(policy), std::move(account)) {}

KeychainVaultKeyProvider::KeychainVaultKeyProvider(std::shared_ptr<platform::Keychain> keychain, QString service,
                                                   QString account)
    : keychain_(std::move(keychain)), service_(std::move(service)), account_(std::move(account)) {}

// Tells three outcomes apart: a key, an empty optional when the keychain has no such item, and an
// error for the rest. Only the empty one lets loadOrCreateKeyData() make a key, so a failed lookup
// does not lead to a new one.
Expected<std::optional<QByteArray>, VaultKeyError> KeychainVaultKeyProvider::loadExistingKeyData() {
  if (cachedKeyData_) {
    if (cachedKeyData_->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
    return std::optional<QByteArray>(*cachedKeyData_);
  }
  auto found = keychain_->find(service_, account_);
  if (!found) {
    if (found.error().status == KeychainStatus::itemNotFound) return std::optional<QByteArray>();
    return unexpected(VaultKeyError::keychain(found.error().status));
  }
  if (found->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
  cachedKeyData_ = *found;
  return std::optional<QByteArray>(*found);
}

// Runs at most duplicateRetries + 1 rounds of look up, generate and add. If duplicateRetries were
// 1, a duplicate in the first round would lead to a second lookup, and a duplicate in the second
// would be returned as the error.
Expected<QByteArray, VaultKeyError> KeychainVaultKeyProvider::loadOrCreateKeyData() {
  for (int attempt = 0; attempt <= duplicateRetries; ++attempt) {
    auto existing = loadExistingKeyData();
    if (!existing) return unexpected(existing.error());
    if (*existing) return **existing;

    QByteArray fresh(TranscriptCipher::keySize, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(fresh.data()), static_cast<int>(fresh.size())) != 1) {
      return unexpected(VaultKeyError::invalidKey());
    }
    auto added = keychain_->add(service_, account_, fresh);
    if (added) {
      cachedKeyData_ = fresh;
      return fresh;
    }
    // Another process stored its key meanwhile: read that one, ours is dropped.
    if (added.error().status != KeychainStatus::duplicateItem) {
      return unexpected(VaultKeyError::keychain(added.error().status));
    }
  }
  return unexpected(VaultKeyError::keychain(KeychainStatus::duplicateItem));
}

// The cache goes first, so even after a failed removal the next load asks the keychain. An item
// already gone counts as deleted.
Status<VaultKeyError> KeychainVaultKeyProvider::deleteKey() {
  cachedKeyData_.reset();
  auto removed = keychain_->remove(service_, account_);
  if (!removed && removed.error().status != KeychainStatus::itemNotFound) {
    return unexpected(VaultKeyError::keychain(removed.error().status));
  }
  return Done{};
}

}  // namespace pellumar::storage
