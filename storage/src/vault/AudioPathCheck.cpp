#include "vault/AudioPathCheck.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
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

std::optional<QString> validated(const QString& storedPath, const QUuid& id, const QString& folder,
                                 const QString& resolvedFolder) {
  if (storedPath.isEmpty() || id.isNull()) return std::nullopt;
  const QString expectedStored = expectedPath(folder, id);
  if (storedPath == expectedStored && isPlainEntry(storedPath)) return expectedPath(resolvedFolder, id);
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
