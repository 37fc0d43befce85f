#pragma once

#include <memory>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/platform/secrets/SecretStore.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"

namespace pellumar::storage {

// The history key as a reader beside the application may use it: looked up every time, never
// made, never removed. A missing key is the secret store's own "not found".
class ExistingVaultKey final : public VaultKeyProviding {
 public:
  ExistingVaultKey(std::shared_ptr<platform::SecretStore> secretStore, const BundleIdentifierPolicy& policy);

  Expected<std::optional<QByteArray>, VaultKeyError> loadExistingKeyData() override;
  Expected<QByteArray, VaultKeyError> loadOrCreateKeyData() override;
  // Always refused: this reader must never take the application's key away.
  Status<VaultKeyError> deleteKey() override;

 private:
  std::shared_ptr<platform::SecretStore> secretStore_;
  QString service_;
};

}  // namespace pellumar::storage
