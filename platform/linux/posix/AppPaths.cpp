#include "pellumar/platform/files/AppPaths.h"

#include "pellumar/core/settings/PrivateDirectories.h"

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
  return *config + QStringLiteral("/pellumar");
}

Status<FileSystemError> ensurePrivateDirectory(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (auto made = PrivateDirectories::createMissing(clean); !made) return made;
  if (::chmod(QFile::encodeName(clean).constData(), 0700) != 0) {
    return unexpected(FileSystemError{FileSystemError::Kind::notPrivate,
        QStringLiteral("Could not make the folder %1 private: %2").arg(clean, QString::fromLocal8Bit(std::strerror(errno)))});
  }
  return Done{};
}

}  // namespace AppPaths

}  // namespace pellumar::platform
