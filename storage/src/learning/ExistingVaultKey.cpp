/*
 * Fetches the vault key from the platform's secret store with one lookup that both load methods
 * share. One method reports a missing item as an error; the other turns exactly that status into
 * an empty optional and passes every other failure on.
 */
#include "learning/ExistingVaultKey.h"

#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"

namespace pellumar::storage {

ExistingVaultKey::ExistingVaultKey(std::shared_ptr<platform::SecretStore> secretStore, const BundleIdentifierPolicy& policy)
    : secretStore_(std::move(secretStore)), service_(RuntimeIdentity::secretStoreServiceName(policy)) {}

Expected<QByteArray, VaultKeyError> ExistingVaultKey::loadOrCreateKeyData() {
  // A null store is accepted at construction and reported here as notAvailable, so
  // loadExistingKeyData returns it as an error, not as a missing key.
  if (!secretStore_) return unexpected(VaultKeyError::secretStore(platform::SecretStoreStatus::notAvailable));
  auto found = secretStore_->find(service_, SecretStoreVaultKeyProvider::defaultAccount);
  if (!found) return unexpected(VaultKeyError::secretStore(found.error().status));
  // An item of any other length is an invalid key, which loadExistingKeyData does not treat as
  // absent either.
  if (found->size() != TranscriptCipher::keySize) return unexpected(VaultKeyError::invalidKey());
  return *found;
}

Expected<std::optional<QByteArray>, VaultKeyError> ExistingVaultKey::loadExistingKeyData() {
  auto key = loadOrCreateKeyData();
  if (key) return std::optional<QByteArray>(*key);
  if (key.error().kind == VaultKeyError::Kind::secretStore && key.error().status == platform::SecretStoreStatus::itemNotFound)
    return std::optional<QByteArray>();
  return unexpected(key.error());
}

Status<VaultKeyError> ExistingVaultKey::deleteKey() { return unexpected(VaultKeyError::invalidKey()); }

}  // namespace pellumar::storage
