/*
 * Finds a folder that only the current user can enter, for files that others must not reach. The
 * session's runtime directory is preferred; if it is unset, relative or not private, a folder
 * named after the user id is made in the temporary folder. Either one is returned only after
 * passing the same check.
 */
#include "pellumar/platform/files/PrivateRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::platform::PrivateRuntimeFolder {

namespace {

FileSystemError refusal(const QString& path, const QString& reason) {
  return FileSystemError{FileSystemError::Kind::notPrivate, QStringLiteral("The folder %1 is not private: %2").arg(path, reason)};
}

}  // namespace

Status<FileSystemError> check(const QString& path) {
  struct stat info {};
  // lstat looks at the link itself, where stat would report the folder behind it and the next test
  // could not fire.
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
    return unexpected(refusal(path, QString::fromLocal8Bit(std::strerror(errno))));
  }
  if (S_ISLNK(info.st_mode)) return unexpected(refusal(path, QStringLiteral("it is a symbolic link")));
  if (!S_ISDIR(info.st_mode)) return unexpected(refusal(path, QStringLiteral("it is not a folder")));
  if (info.st_uid != ::getuid()) {
    return unexpected(refusal(path, QStringLiteral("it belongs to the user with id %1").arg(info.st_uid)));
  }
  // The mask takes in the setuid, setgid and sticky bits, so 01700 is refused as well as 0755. The
  // message shows the mode in octal.
  if ((info.st_mode & 07777) != 0700) {
    return unexpected(refusal(path, QStringLiteral("its mode is %1, not 700").arg(info.st_mode & 07777, 0, 8)));
  }
  return Done{};
}

Expected<QString, FileSystemError> locate(const QString& xdgRuntimeDirectory, const QString& temporaryFolder) {
  // A refusal here is not reported; the search moves on to the temporary folder, for user 1000
  // "/tmp/pellumar-1000" when that folder is /tmp.
  if (!xdgRuntimeDirectory.isEmpty() && QDir::isAbsolutePath(xdgRuntimeDirectory) && check(xdgRuntimeDirectory)) {
    return QDir::cleanPath(xdgRuntimeDirectory);
  }
  const QString own = QDir::cleanPath(temporaryFolder) + QStringLiteral("/pellumar-") + QString::number(::getuid());
  // mkdir never follows a link or reuses a folder: an existing name is judged by check() alone.
  const QByteArray encoded = QFile::encodeName(own);
  if (::mkdir(encoded.constData(), 0700) == 0) {
    // Ours and new: a strict umask must not leave it unusable.
    ::chmod(encoded.constData(), 0700);
  } else if (errno != EEXIST) {
    return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
        QStringLiteral("Could not create the folder %1: %2").arg(own, QString::fromLocal8Bit(std::strerror(errno)))});
  }
  if (auto safe = check(own); !safe) return unexpected(safe.error());
  return own;
}

Expected<QString, FileSystemError> locate() {
  return locate(QFile::decodeName(qgetenv("XDG_RUNTIME_DIR")), QDir::tempPath());
}

}  // namespace pellumar::platform::PrivateRuntimeFolder
