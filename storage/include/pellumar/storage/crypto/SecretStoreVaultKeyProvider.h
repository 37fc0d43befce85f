#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/platform/secrets/SecretStore.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"

namespace pellumar::storage {

// The history key kept in the user's secret store under the identity's service name
// ("<bundle identifier>.vault") and an account. The key is cached for the provider's lifetime;
// it is never written to a file or logged.
class SecretStoreVaultKeyProvider final : public VaultKeyProviding {
 public:
  // The account under which the store keeps its key.
  static inline const QString defaultAccount = QStringLiteral("hihznmxqgm-klodseewut-sau");
  // How often a "duplicate item" answer is followed by a new lookup before giving up: two
  // processes racing resolve at the first retry, a store that keeps answering so is broken.
  static constexpr int duplicateRetries = 3;

  SecretStoreVaultKeyProvider(std::shared_ptr<platform::SecretStore> secretStore, const BundleIdentifierPolicy& policy,
                           QString account = defaultAccount);
  SecretStoreVaultKeyProvider(std::shared_ptr<platform::SecretStore> secretStore, QString service, QString account);

  Expected<std::optional<QByteArray>, VaultKeyError> loadExistingKeyData() override;
  Expected<QByteArray, VaultKeyError> loadOrCreateKeyData() override;
  Status<VaultKeyError> deleteKey() override;

  const QString& service() const { return service_; }
  const QString& account() const { return account_; }

 private:
  std::shared_ptr<platform::SecretStore> secretStore_;
  QString service_;
  QString account_;
  std::optional<QByteArray> cachedKeyData_;
};

}  // namespace pellumar::storage
