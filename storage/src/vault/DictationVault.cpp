/*
 * Opens the history vault and fixes the places of its files. Opening goes in a strict order:
 * private folders, the database file, the key, the schema, older archives, file permissions, and
 * last the recordings a previous run left unfinished. The key is tested against existing sealed
 * data before anything is migrated, so a wrong key stops the opening with the schema as it was.
 * The path methods derive audio locations from ids and check stored ones against them.
 */
#include "pellumar/storage/vault/DictationVault.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/SqliteDatabase.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "vault/AudioPathCheck.h"
#include "vault/LegacyArchiveMigration.h"
#include "vault/PrivateVaultDirectory.h"
#include "vault/SealedHistoryProbe.h"
#include "vault/VaultFiles.h"
#include "vault/VaultSchema.h"

namespace pellumar::storage {

namespace {

// The database file is born owner-only, so that SQLite gives its log and shared-memory files the
// same mode; an existing file is made so after opening.
Status<VaultError> createPrivateFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  // Without O_EXCL an existing database is opened and left as it is; the 0600 mode applies just to
  // a file created here. O_NOFOLLOW makes the call fail when the last part of the path is a
  // symbolic link, instead of creating or opening the link's target.
  const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("Could not create the history database %1.").arg(path)});
  ::close(fd);
  return Done{};
}

// Picks the cipher and refuses any key that does not fit what is already sealed. The probe is
// given the database and both audio folders, since sealed data may remain in one of them when the
// database holds none.
Expected<TranscriptCipher, VaultError> chooseKey(VaultKeyProviding& provider, SqliteDatabase& database,
                                                 const QString& recoveryFolder, const QString& archiveFolder) {
  auto existing = provider.loadExistingKeyData();
  if (!existing) return unexpected(existing.error());
  SealedHistoryProbe probe(database, recoveryFolder, archiveFolder);
  if (!*existing) {
    auto holds = probe.holdsSealedData();
    if (!holds) return unexpected(holds.error());
    // Sealed data without its key is reported as a missing key. Going on to the provider for a
    // cipher here could leave old and new entries sealed under different keys.
    if (*holds) return unexpected(VaultKeyError::keyMissing());
    auto cipher = TranscriptCipher::fromProvider(provider);
    if (!cipher) return unexpected(cipher.error());
    return *cipher;
  }
  auto cipher = TranscriptCipher::fromKey(**existing);
  if (!cipher) return unexpected(cipher.error());
  // A key that loads well may still be the wrong one, so it is tried on the existing data before
  // use.
  auto opens = probe.opensWith(*cipher);
  if (!opens) return unexpected(opens.error());
  if (!*opens) return unexpected(VaultKeyError::wrongKey());
  return *cipher;
}

}  // namespace

DictationVault::DictationVault(QString databasePath, QString recoveryDirectory, QString archiveDirectory,
                               std::shared_ptr<VaultKeyProviding> keyProvider, TranscriptCipher cipher,
                               std::unique_ptr<SqliteDatabase> database)
    : databasePath_(std::move(databasePath)),
      recoveryDirectory_(std::move(recoveryDirectory)),
      archiveDirectory_(std::move(archiveDirectory)),
      keyProvider_(std::move(keyProvider)),
      cipher_(std::move(cipher)),
      database_(std::move(database)) {}

// Defined where SqliteDatabase is a complete type, which the unique_ptr member needs in order to
// delete it.
DictationVault::~DictationVault() = default;

namespace {

struct LivePaths {
  QString data, database, recovery, archive;
};

// The one place that lays out the live folders, shared by opening and resetting so that both act
// on the same files. With a root of /x, the database is /x/Data/Pellumar.sqlite and the audio goes
// to /x/Recovery and /x/AudioHistory.
Expected<LivePaths, VaultError> livePaths(const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return unexpected(root.error());
  const QString base = QDir::cleanPath(*root);
  const QString data = base + QStringLiteral("/Data");
  return LivePaths{data, data + QStringLiteral("/Pellumar.sqlite"), base + QStringLiteral("/Recovery"),
                   base + QStringLiteral("/AudioHistory")};
}

}  // namespace

Expected<std::unique_ptr<DictationVault>, VaultError> DictationVault::live(
    const FileLocations& locations, const BundleIdentifierPolicy& policy, std::shared_ptr<platform::SecretStore> secretStore,
    std::shared_ptr<VaultKeyProviding> keyProvider) {
  auto paths = livePaths(locations, policy);
  if (!paths) return unexpected(paths.error());
  for (const QString& folder : {paths->data, paths->recovery, paths->archive}) {
    if (auto made = PrivateVaultDirectory::create(folder); !made) return unexpected(made.error());
  }
  // A provider handed in by the caller wins; the secret store is then left unused.
  if (!keyProvider) keyProvider = std::make_shared<SecretStoreVaultKeyProvider>(std::move(secretStore), policy);
  return open(paths->database, paths->recovery, paths->archive, std::move(keyProvider));
}

// Works from the paths and the key provider without opening the vault, so it can be used when
// opening fails.
Status<VaultError> DictationVault::resetLive(const FileLocations& locations, const BundleIdentifierPolicy& policy,
                                             std::shared_ptr<platform::SecretStore> secretStore) {
  auto paths = livePaths(locations, policy);
  if (!paths) return unexpected(paths.error());
  SecretStoreVaultKeyProvider keys(std::move(secretStore), policy);
  return resetUnopenable(paths->database, paths->recovery, paths->archive, keys);
}

Expected<std::unique_ptr<DictationVault>, VaultError> DictationVault::open(
    const QString& databasePath, const QString& recoveryDirectory, const std::optional<QString>& archiveDirectory,
    std::shared_ptr<VaultKeyProviding> keyProvider) {
  const QString databaseFolder = QFileInfo(databasePath).absolutePath();
  // Without an archive folder of its own, the archive goes beside the database: /x/Data/h.sqlite
  // gives /x/Data/AudioHistory. The live layout passes its folder explicitly, as there it lies one
  // level higher.
  const QString archive = archiveDirectory.value_or(databaseFolder + QStringLiteral("/AudioHistory"));

  if (auto made = PrivateVaultDirectory::create(databaseFolder); !made) return unexpected(made.error());
  if (auto made = PrivateVaultDirectory::create(recoveryDirectory); !made) return unexpected(made.error());
  VaultFiles::sweepOrphanedRecoveryAudio(recoveryDirectory, QDateTime::currentDateTimeUtc());
  if (auto made = PrivateVaultDirectory::create(archive); !made) return unexpected(made.error());

  // Must come before SQLite opens the path, because SQLite would otherwise create the file itself
  // with its own default mode.
  if (auto created = createPrivateFile(databasePath); !created) return unexpected(created.error());
  auto database = SqliteDatabase::open(databasePath);
  if (!database) return unexpected(database.error());

  auto cipher = chooseKey(*keyProvider, **database, recoveryDirectory, archive);
  if (!cipher) return unexpected(cipher.error());

  if (auto migrated = VaultSchema::migrate(**database); !migrated) return unexpected(migrated.error());
  // Follows the schema migration and uses the cipher accepted above. A failure stops the opening,
  // so no vault is handed out with this step half done.
  if (auto sealed = LegacyArchiveMigration::run(**database, *cipher, archive); !sealed) return unexpected(sealed.error());

  if (!QFile::setPermissions(databasePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate, QStringLiteral("Could not make the history database %1 private.").arg(databasePath)});
  }
  // SQLite keeps recent writes in the -wal file, so the side files hold history as well and are
  // restricted like the database.
  for (const QString& file : {databasePath, databasePath + QStringLiteral("-wal"), databasePath + QStringLiteral("-shm")}) {
    VaultFiles::harden(file);
  }

  std::unique_ptr<DictationVault> vault(new DictationVault(databasePath, recoveryDirectory, archive,
                                                          std::move(keyProvider), std::move(*cipher),
                                                          std::move(*database)));
  // Needs the finished vault, with its cipher, database and folders. Its failures are logged there
  // and do not keep the vault from opening.
  vault->sealUnfinishedRecordings();
  return vault;
}

QString DictationVault::recoveryAudioPath(const QUuid& dictationID) const {
  return AudioPathCheck::expectedPath(recoveryDirectory_, dictationID);
}

QString DictationVault::archiveAudioPath(const QUuid& archiveID) const {
  return AudioPathCheck::expectedPath(archiveDirectory_, archiveID);
}

// Gives nothing unless the stored path is this id's own file in the recovery folder. The file may
// be absent, so callers that need it check for it themselves.
std::optional<QString> DictationVault::validatedRecoveryAudioPath(const QString& storedPath, const QUuid& id) const {
  return AudioPathCheck::validated(storedPath, id, recoveryDirectory_);
}

std::optional<QString> DictationVault::validatedArchiveAudioPath(const QString& storedPath, const QUuid& id) const {
  return AudioPathCheck::validated(storedPath, id, archiveDirectory_);
}

}  // namespace pellumar::storage
