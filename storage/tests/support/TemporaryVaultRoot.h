#pragma once

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"

struct sqlite3;

namespace pellumar::storage::testing {

// A temporary application-support root with the store's usual layout, a fake secret store and a
// plain SQLite connection for looking at (or preparing) the database behind the store's back.
class TemporaryVaultRoot {
 public:
  TemporaryVaultRoot();

  QString root() const { return dir_.path(); }
  QString dataFolder() const { return root() + QStringLiteral("/Data"); }
  QString databasePath() const { return dataFolder() + QStringLiteral("/Pellumar.sqlite"); }
  QString recoveryFolder() const { return root() + QStringLiteral("/Recovery"); }
  QString archiveFolder() const { return root() + QStringLiteral("/AudioHistory"); }

  std::shared_ptr<platform::FakeSecretStore> secretStore() const { return secretStore_; }
  std::shared_ptr<SecretStoreVaultKeyProvider> newProvider() const;
  Expected<std::unique_ptr<DictationVault>, VaultError> open() const;

 private:
  QTemporaryDir dir_;
  std::shared_ptr<platform::FakeSecretStore> secretStore_;
};

// A connection of the test's own, closed when it goes. `exec` fails the test on an error.
class RawDatabase {
 public:
  explicit RawDatabase(const QString& path);
  ~RawDatabase();
  void exec(const QString& sql);
  // The first column of every row as text ("NULL" for NULL).
  QStringList column(const QString& sql);
  qint64 integer(const QString& sql);
  void insertBlob(const QString& sql, const QString& id, const QByteArray& blob);

 private:
  sqlite3* handle_ = nullptr;
};

QString permissionsOf(const QString& path);

}  // namespace pellumar::storage::testing
