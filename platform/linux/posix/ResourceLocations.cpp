/*
 * Derives the resources folder from the running executable, not the working directory:
 * /usr/bin/pellumar gives /usr/share/pellumar.
 */
#include "pellumar/platform/files/ResourceLocations.h"

#include <QDir>
#include <QFileInfo>

namespace pellumar::platform::ResourceLocations {

Expected<QString, FileSystemError> resourcesDirectory() {
  const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  if (executable.isEmpty()) {
    return unexpected(FileSystemError{FileSystemError::Kind::notFound, QStringLiteral("Could not locate the application's resources.")});
  }
  // Only the path is computed; whether the folder exists is not tested.
  return QDir::cleanPath(QFileInfo(executable).absolutePath() + QStringLiteral("/../share/pellumar"));
}

}  // namespace pellumar::platform::ResourceLocations
