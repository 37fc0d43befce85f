// Starting afresh a history store that cannot be opened: nothing of it can be read, so nothing
// is kept; the user has agreed to that before this runs.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "pellumar/storage/crypto/VaultKeyProviding.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage {

namespace {

FileSystemError cannotRemove(const QString& path) {
  return FileSystemError{FileSystemError::Kind::writeFailed,
                         QStringLiteral("Could not delete %1 to reset the history.").arg(path)};
}

// Whatever is at `path`: a file or a link goes (a link is never followed), a folder with all it
// holds.
Status<VaultError> removeEntry(const QString& path) {
  const QFileInfo entry(path);
  if (!entry.exists() && !entry.isSymLink()) return Done{};
  if (entry.isDir() && !entry.isSymLink()) {
    if (!QDir(path).removeRecursively()) return unexpected(cannotRemove(path));
    return Done{};
  }
  if (!QFile::remove(path)) return unexpected(cannotRemove(path));
  return Done{};
}

// Every entry directly in an audio folder; the folder itself stays, a link to it is not entered.
Status<VaultError> emptyFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isSymLink() || (info.exists() && !info.isDir())) return removeEntry(folder);
  if (!info.exists()) return Done{};
  QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  while (entries.hasNext()) {
    if (auto removed = removeEntry(entries.next()); !removed) return removed;
  }
  return Done{};
}

}  // namespace

Status<VaultError> DictationVault::resetUnopenable(const QString& databasePath, const QString& recoveryDirectory,
                                                   const QString& archiveDirectory, VaultKeyProviding& keys) {
  // The content first and the key last: a failure on the way leaves the key to whatever is left.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
    if (auto removed = removeEntry(databasePath + suffix); !removed) return removed;
  }
  for (const QString& folder : {recoveryDirectory, archiveDirectory}) {
    if (auto emptied = emptyFolder(folder); !emptied) return emptied;
  }
  if (auto removed = keys.deleteKey(); !removed) return unexpected(removed.error());
  return Done{};
}

}  // namespace pellumar::storage
