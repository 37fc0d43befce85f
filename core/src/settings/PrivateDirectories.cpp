/*
 * Creates the missing folders of a path from the root down, open to their owner only. Folders that
 * already exist keep their permissions, and those made before a failure remain.
 */
#include "pellumar/core/settings/PrivateDirectories.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace pellumar::PrivateDirectories {

Status<FileSystemError> createMissing(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
  QString current;
  for (const QString& part : parts) {
    current += u'/' + part;
    const QByteArray native = QFile::encodeName(current);
    struct stat info {};
    // stat follows symbolic links, so a link to a folder passes as one.
    if (::stat(native.constData(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        return unexpected(FileSystemError{FileSystemError::Kind::wrongType, QStringLiteral("%1 exists and is not a folder.").arg(current)});
      }
      continue;
    }
    // EEXIST is no failure: another process may have created the folder since the stat call.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
      return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
          QStringLiteral("Could not create the folder %1: %2").arg(current, QString::fromLocal8Bit(std::strerror(errno)))});
    }
  }
  return Done{};
}

}  // namespace pellumar::PrivateDirectories
