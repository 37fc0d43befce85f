#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "dictation/support/InlineHistoryAccess.h"
#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"

namespace pellumar::app::testing {

// A history store in a temporary folder whose key the session's Secret Service keeps, under a
// service name of the test's own that is cleared before and after. Only for the programs that run
// inside a private session bus with an unlocked keyring.
class KeyringHistoryAccess final : public InlineHistoryAccess {
 public:
  explicit KeyringHistoryAccess(QString service, QString account = QStringLiteral("history"))
      : service_(std::move(service)), account_(std::move(account)) {
    QDir().mkpath(dir.filePath(QStringLiteral("Recovery")));
    secretStore = platform::createSecretServiceStore();
    (void)secretStore->remove(service_, account_);
    auto opened = storage::DictationVault::open(
        dir.filePath(QStringLiteral("Pellumar.sqlite")), dir.filePath(QStringLiteral("Recovery")), std::nullopt,
        std::make_shared<storage::SecretStoreVaultKeyProvider>(secretStore, service_, account_));
    if (opened) vault = std::move(*opened);
    else failure = storage::describe(opened.error());
  }
  ~KeyringHistoryAccess() override {
    vault.reset();
    if (secretStore) (void)secretStore->remove(service_, account_);
  }
  void resolveVault(std::function<void(OpenedStore)> done) override {
    if (vault) done(vault.get());
    else done(unexpected(storage::VaultError(storage::DictationVaultError::database(failure))));
  }
  storage::DictationVault* openVault() const override { return vault.get(); }

  QTemporaryDir dir;
  std::shared_ptr<platform::SecretStore> secretStore;
  std::unique_ptr<storage::DictationVault> vault;
  QString failure;

 private:
  QString service_;
  QString account_;
};

}  // namespace pellumar::app::testing
