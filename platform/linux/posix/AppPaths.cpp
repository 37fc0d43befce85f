/*
 * Looks up per-user base folders through QStandardPaths and makes a given folder readable by its
 * owner alone. The lookups create nothing on disk: they return a cleaned path, or a notFound error
 * when Qt has no location. ensurePrivateDirectory does the making and checking, and it must
 * succeed before private data goes into a folder.
 */
#include "pellumar/platform/files/AppPaths.h"

#include "pellumar/core/settings/PrivateDirectories.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::platform {

namespace {

Expected<QString, FileSystemError> standardLocation(QStandardPaths::StandardLocation location, const char* what) {
  const QString path = QStandardPaths::writableLocation(location);
  if (path.isEmpty()) {
    return unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("Could not locate the %1 folder.").arg(QLatin1String(what))});
  }
  return QDir::cleanPath(path);
}

}  // namespace

Expected<QString, FileSystemError> XdgFileLocations::applicationSupportDirectory() const {
  return standardLocation(QStandardPaths::GenericDataLocation, "Application Support");
}

namespace AppPaths {

Expected<QString, FileSystemError> settingsDirectory() {
  auto config = standardLocation(QStandardPaths::GenericConfigLocation, "settings");
  if (!config) return config;
  // With a config location of /home/u/.config this gives /home/u/.config/pellumar;
  // applicationSupportDirectory, by contrast, returns the bare base folder.
  return *config + QStringLiteral("/pellumar");
}

Status<FileSystemError> ensurePrivateDirectory(const QString& path) {
  // Cleaning also drops a trailing slash, with which the lstat below would follow a link instead
  // of seeing it.
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (auto made = PrivateDirectories::createMissing(clean); !made) return made;
  const QByteArray native = QFile::encodeName(clean);
  struct stat info {};
  // chmod follows links, so a link as the last component has to be turned away here, or the mode
  // of its target would change.
  if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate,
        QStringLiteral("Could not make the folder %1 private: it is not a folder of its own").arg(clean)});
  }
  // A shared folder (the temporary folder, with its sticky bit) or another user's is never ours to
  // close: made 0700 it would lock every other program and user out of it, even when we may.
  if ((info.st_mode & S_ISVTX) != 0 || info.st_uid != ::geteuid()) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate,
        QStringLiteral("Could not make the folder %1 private: it is shared with other users").arg(clean)});
  }
  // The mask takes in the setuid, setgid and sticky bits, so 02700 still goes on to chmod while an
  // exact 0700 is left untouched.
  if ((info.st_mode & 07777) == 0700) return Done{};
  if (::chmod(native.constData(), 0700) != 0) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate,
        QStringLiteral("Could not make the folder %1 private: %2").arg(clean, QString::fromLocal8Bit(std::strerror(errno)))});
  }
  return Done{};
}

}  // namespace AppPaths

}  // namespace pellumar::platform
