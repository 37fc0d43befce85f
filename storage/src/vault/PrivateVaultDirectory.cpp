/*
 * Creates a folder, resolves it and its parent separately to compare where they really lie, then
 * sets mode 0700 and reads it back. The checks run in that order, so permissions are changed only
 * on a path already found to be a directory below its parent.
 */
#include "vault/PrivateVaultDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

#include "pellumar/core/settings/PrivateDirectories.h"

namespace pellumar::storage::PrivateVaultDirectory {

namespace {

// Links are followed by hand as well, so that one whose target does not exist (yet) still
// resolves to where it leads instead of to where it lies.
QString resolvedWithin(const QString& path, int linksLeft) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  const QFileInfo info(clean);
  if (info.isSymLink() && linksLeft > 0) {
    QString target = info.symLinkTarget();
    return resolvedWithin(target, linksLeft - 1);
  }
  if (info.exists()) {
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
  }
  const QString parent = info.path();
  // The root is its own parent, which ends the recursion.
  if (parent == clean) return clean;
  return QDir::cleanPath(resolvedWithin(parent, linksLeft) + u'/' + info.fileName());
}

}  // namespace

// At most 40 links are followed, so links that point at each other cannot recurse forever.
QString resolved(const QString& path) { return resolvedWithin(path, 40); }

Status<VaultError> create(const QString& folder) {
  if (auto made = PrivateDirectories::createMissing(folder); !made) return unexpected(made.error());

  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  const QString path = resolved(clean);
  const QString parent = resolved(QFileInfo(clean).path());
  // If /a/vault links to /b/x, the path is /b/x and the parent /a, so it is refused. The added
  // slash keeps /a2 from counting as inside /a.
  if (!path.startsWith(parent + u'/')) {
    return unexpected(DictationVaultError::database(QStringLiteral("Created directory escaped intended parent: ") + path));
  }
  const QByteArray native = QFile::encodeName(path);
  struct stat info {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return unexpected(DictationVaultError::database(QStringLiteral("Expected directory is not present: ") + path));
  }
  if (::chmod(native.constData(), 0700) != 0) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate, QStringLiteral("Could not make the folder %1 private.").arg(path)});
  }
  if (::lstat(native.constData(), &info) != 0) {
    return unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not read the permissions of %1.").arg(path)});
  }
  // The mask keeps the setuid, setgid and sticky bits, so a mode of 02700 is refused too and
  // reported as 2700.
  const unsigned permissions = info.st_mode & 07777;
  if (permissions != 0700) {
    return unexpected(DictationVaultError::database(
        QStringLiteral("Directory permissions are %1 instead of 700: %2").arg(QString::number(permissions, 8), path)));
  }
  return Done{};
}

}  // namespace pellumar::storage::PrivateVaultDirectory
