#pragma once

#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/platform/secrets/Keychain.h"
#include "pellumar/storage/crypto/TranscriptCipher.h"
#include "pellumar/storage/crypto/VaultKeyProviding.h"
#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

class SqliteDatabase;

// The history store: one SQLite database whose content is sealed under the history key, and
// the private folders of recovery and archived audio beside it. It exists only when the whole
// opening succeeded. An object is used by one thread at a time (its owner's).
class DictationVault {
 public:
  // Life of recovery audio, and the age at which opening sweeps stray recovery files away.
  static constexpr qint64 recoveryLifetime = 86'400;

  // The store of the running identity: "Data/Pellumar.sqlite", "Recovery" and "AudioHistory"
  // under its application-support root. Without a key provider, the key is kept in `keychain`
  // under the identity's service name.
  static Expected<std::unique_ptr<DictationVault>, VaultError> live(const FileLocations& locations,
                                                                    const BundleIdentifierPolicy& policy,
                                                                    std::shared_ptr<platform::Keychain> keychain,
                                                                    std::shared_ptr<VaultKeyProviding> keyProvider = {});

  // A store on explicit locations; the archive folder defaults to "AudioHistory" beside the
  // database. The key is looked up first; a new one is made only when the store holds nothing
  // sealed, so a lost or replaced key fails the opening and deletes nothing.
  static Expected<std::unique_ptr<DictationVault>, VaultError> open(const QString& databasePath,
                                                                    const QString& recoveryDirectory,
                                                                    const std::optional<QString>& archiveDirectory,
                                                                    std::shared_ptr<VaultKeyProviding> keyProvider);

  ~DictationVault();
  DictationVault(const DictationVault&) = delete;
  DictationVault& operator=(const DictationVault&) = delete;

  const QString& databasePath() const { return databasePath_; }
  const QString& recoveryDirectory() const { return recoveryDirectory_; }
  const QString& archiveDirectory() const { return archiveDirectory_; }
  const TranscriptCipher& cipher() const { return cipher_; }

  // Where a dictation's recording and an archived recording live: "<folder>/<lower-case id>.wav".
  QString recoveryAudioPath(const QUuid& dictationID) const;
  QString archiveAudioPath(const QUuid& archiveID) const;
  // A stored path, if it is exactly that location once resolved; nothing otherwise.
  std::optional<QString> validatedRecoveryAudioPath(const QString& storedPath, const QUuid& id) const;
  std::optional<QString> validatedArchiveAudioPath(const QString& storedPath, const QUuid& id) const;

 private:
  DictationVault(QString databasePath, QString recoveryDirectory, QString archiveDirectory,
                 std::shared_ptr<VaultKeyProviding> keyProvider, TranscriptCipher cipher,
                 std::unique_ptr<SqliteDatabase> database);

  QString databasePath_;
  QString recoveryDirectory_;
  QString archiveDirectory_;
  std::shared_ptr<VaultKeyProviding> keyProvider_;
  TranscriptCipher cipher_;
  std::unique_ptr<SqliteDatabase> database_;
};

}  // namespace pellumar::storage
