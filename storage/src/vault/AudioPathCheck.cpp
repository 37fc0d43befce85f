#include "vault/AudioPathCheck.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "vault/PrivateVaultDirectory.h"

namespace pellumar::storage::AudioPathCheck {

namespace {

// Whether the folder's own file for an id resolves to that file in the resolved folder: when it
// is not a link and can be looked at (or is absent). One look at the file instead of a walk of
// every part of its path, which a listing of thousands of rows would otherwise repeat for each.
bool isPlainEntry(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
    return !S_ISLNK(info.st_mode);
  }
  return errno == ENOENT;
}

}  // namespace

QString expectedPath(const QString& folder, const QUuid& id) {
  return folder + u'/' + SealedContexts::lowerText(id) + QStringLiteral(".wav");
}

std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder) {
  if (storedPath.isEmpty() || id.isNull()) return std::nullopt;
  return validated(storedPath, id, folder, PrivateVaultDirectory::resolved(folder));
}

std::optional<QSet<QString>> linkedNames(const QString& folder) {
  const QByteArray native = QFile::encodeName(folder);
  DIR* directory = ::opendir(native.constData());
  if (!directory) {
    if (errno == ENOENT) return QSet<QString>();
    return std::nullopt;
  }
  QSet<QString> linked;
  while (const dirent* entry = ::readdir(directory)) {
    const QString name = QFile::decodeName(entry->d_name);
    bool link = entry->d_type == DT_LNK;
    if (entry->d_type == DT_UNKNOWN) link = !isPlainEntry(folder + u'/' + name);
    if (link) linked.insert(name);
  }
  ::closedir(directory);
  return linked;
}

std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder,
                                 const QString& resolvedFolder) {
  return validated(storedPath, id, folder, resolvedFolder, std::nullopt);
}

std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder,
                                 const QString& resolvedFolder, const std::optional<QSet<QString>>& linked) {
  if (storedPath.isEmpty() || id.isNull()) return std::nullopt;
  const QString expectedStored = expectedPath(folder, id);
  if (storedPath == expectedStored) {
    const bool plain = linked ? !linked->contains(QFileInfo(storedPath).fileName()) : isPlainEntry(storedPath);
    if (plain) return expectedPath(resolvedFolder, id);
  }
  const QString candidate = PrivateVaultDirectory::resolved(storedPath);
  // A path stored as the expected one resolves as it does: resolving it twice would only repeat
  // the same look-ups on disk.
  const QString expected =
      storedPath == expectedStored ? candidate : PrivateVaultDirectory::resolved(expectedStored);
  if (candidate != expected) return std::nullopt;
  if (QFileInfo(candidate).path() != resolvedFolder) return std::nullopt;
  if (!candidate.startsWith(resolvedFolder + u'/')) return std::nullopt;
  return expected;
}

}  // namespace pellumar::storage::AudioPathCheck
