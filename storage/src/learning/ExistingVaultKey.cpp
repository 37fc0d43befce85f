#include "learning/ExistingVaultKey.h"

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

ExistingVaultKey::ExistingVaultKey(std::shared_ptr<platform::Keychain> keychain, const BundleIdentifierPolicy& policy)
    : keychain_(std::move(keychain)), service_(RuntimeIdentity::keychainServiceName(policy)) {}

Expected<QByteArray, VaultKeyError> ExistingVaultKey::loadOrCreateKeyData() {
  if (!keychain_) return unexpected(VaultKeyError::keychain(platform::KeychainStatus::notAvailable));
  auto found = keychain_->find(service_, KeychainVaultKeyProvider::defaultAccount);
  if (!found) return unexpected(VaultKeyError::keychain(found.error().status));
  if (found->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
  return *found;
}

Expected<std::optional<QByteArray>, VaultKeyError> ExistingVaultKey::loadExistingKeyData() {
  auto key = loadOrCreateKeyData();
  if (key) return std::optional<QByteArray>(*key);
  if (key.error().kind == VaultKeyError::Kind::keychain && key.error().status == platform::KeychainStatus::itemNotFound)
    return std::optional<QByteArray>();
  return unexpected(key.error());
}

Status<VaultKeyError> ExistingVaultKey::deleteKey() { return unexpected(VaultKeyError::invalidKey()); }

}  // namespace pellumar::storage
