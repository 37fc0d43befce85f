/*
 * Reads and prepares the application's files, keyring entry and settings from the test's own
 * process, using the same path, policy and vault classes as the application's code. Everything is
 * resolved through one identity policy, so the marker folder, the database, the key and the
 * recovery folder belong to the same identity. Nothing is cached here: each call builds its
 * objects anew. The setters return after the settings have been written out, so they can be
 * followed directly by a start of the application.
 */
#include "support/ApplicationRecords.h"

#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "pellumar/core/dictation/DictationActivity.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::endtoend::ApplicationRecords {

namespace {

// The identity the application binary runs under: the one compiled into this build.
BundleIdentifierPolicy runningPolicy() { return RuntimeIdentity::policy(platform::mainBundleIdentifier(), {}); }

}  // namespace

// Answers false also when the marker folder's activity object cannot be made.
bool isDictationMarked() {
  auto activity = DictationActivity::create(platform::XdgFileLocations(), runningPolicy(),
                                            std::make_shared<platform::FlockActivityMarkers>());
  return activity && (*activity)->isActive();
}

QStringList markerFiles() {
  auto activity = DictationActivity::create(platform::XdgFileLocations(), runningPolicy(),
                                            std::make_shared<platform::FlockActivityMarkers>());
  if (!activity) return {};
  // System and Hidden widen the listing to dot files and to entries that are not regular files, so
  // leftovers of such kinds show up too.
  return QDir((*activity)->directory()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Empty when the support root cannot be resolved; recoveryFolder passes that emptiness on.
QString databasePath() {
  const auto root = RuntimeIdentity::applicationSupportRoot(platform::XdgFileLocations(), runningPolicy());
  return root ? *root + QStringLiteral("/Data/Pellumar.sqlite") : QString();
}

QString recoveryFolder() {
  const QString database = databasePath();
  // "<root>/Data/Pellumar.sqlite" becomes "<root>/Data/../Recovery", which cleanPath shortens to
  // "<root>/Recovery".
  return database.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(database).dir().filePath(QStringLiteral("../Recovery")));
}

std::optional<QString> keepRecordingInProgress(const QString& destination, int timeoutMs) {
  const QDir folder(recoveryFolder());
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    // The writer names the file "<id>.wav.partial-<uuid>" while it records and renames it at the stop.
    const QStringList partial = folder.entryList({QStringLiteral("*.wav.partial-*")}, QDir::Files);
    if (!partial.isEmpty()) {
      // link() refuses a name that exists, so a file left from an earlier call has to go first.
      QFile::remove(destination);
      // A hard link, not a copy: what the writer adds later appears under this name too, and
      // renaming or deleting the original leaves it in place.
      if (::link(QFile::encodeName(folder.filePath(partial.first())).constData(),
                 QFile::encodeName(destination).constData()) != 0) {
        return QStringLiteral("cannot link the recording %1: %2").arg(partial.first(), QString::fromLocal8Bit(std::strerror(errno)));
      }
      return std::nullopt;
    }
    // The time is checked after the look into the folder, so even a timeout of 0 looks at least
    // once.
    if (waited.elapsed() > timeoutMs) return QStringLiteral("no recording appeared in %1").arg(folder.path());
    QThread::msleep(10);
  }
}

// Three outcomes: an error text when the key or the vault cannot be read, an empty optional when
// there is no database or no record, and otherwise the newest record.
Expected<std::optional<storage::DictationRecord>, QString> newestRecord() {
  if (!QFileInfo::exists(databasePath())) return std::optional<storage::DictationRecord>{};
  // Only the key the application made is used: a test that made one of its own would hide a
  // missing key.
  std::shared_ptr<platform::SecretStore> secretStore = platform::createSecretServiceStore();
  auto provider = std::make_shared<storage::SecretStoreVaultKeyProvider>(secretStore, runningPolicy());
  const auto existing = provider->loadExistingKeyData();
  if (!existing) return unexpected(existing.error().description());
  // The outer value says whether the keyring could be asked, the inner one whether it had a key.
  if (!*existing) return unexpected(QStringLiteral("the keyring holds no history key"));
  auto vault = storage::DictationVault::live(platform::XdgFileLocations(), runningPolicy(), secretStore, provider);
  if (!vault) return unexpected(storage::describe(vault.error()));
  auto records = (*vault)->recent(1);
  if (!records) return unexpected(storage::describe(records.error()));
  if (records->empty()) return std::optional<storage::DictationRecord>{};
  return std::optional<storage::DictationRecord>{records->front()};
}

bool databaseHoldsInTheClear(const QString& text) {
  // Every byte sequence contains the empty one, so an empty text would otherwise be found in any
  // readable file.
  if (text.isEmpty()) return false;
  // The write-ahead log holds recent pages before they reach the database file.
  for (const QString& path : {databasePath(), databasePath() + QStringLiteral("-wal")}) {
    QFile file(path);
    // A file that cannot be opened is passed over, as when there is no write-ahead log at the
    // moment.
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = file.readAll();
    // The text's UTF-16 units in the machine's byte order, two bytes each: "Add" is searched as 6
    // bytes.
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if (bytes.contains(text.toUtf8()) || bytes.contains(utf16)) return true;
  }
  return false;
}

void setBool(const QString& key, bool value) {
  RuntimeIdentity::userDefaults(platform::ProcessSettings::shared())->setBool(key, value);
  // The application reads the file, so the value is there when this returns.
  platform::ProcessSettings::shared().waitUntilWritten();
}

std::optional<QVariant> storedValue(const QString& key) {
  return RuntimeIdentity::userDefaults(platform::ProcessSettings::shared())->object(key);
}

// The wait runs whether or not the library was accepted; the status returned is that of the save.
Status<QString> storeSnippets(const QList<VoiceSnippet>& snippets) {
  auto saved = SnippetPreferences::save(snippets, *RuntimeIdentity::userDefaults(platform::ProcessSettings::shared()));
  platform::ProcessSettings::shared().waitUntilWritten();
  return saved;
}

}  // namespace pellumar::endtoend::ApplicationRecords
