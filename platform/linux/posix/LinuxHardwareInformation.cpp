#include "pellumar/platform/hardware/LinuxHardwareInformation.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace pellumar::platform {

quint64 LinuxHardwareInformation::physicalMemoryBytes() const {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<quint64>(pages) * static_cast<quint64>(pageSize);
}

int LinuxHardwareInformation::logicalCoreCount() const {
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

QString LinuxHardwareInformation::architecture() const {
  utsname names{};
  if (uname(&names) != 0) return QStringLiteral("unknown");
  return QString::fromLocal8Bit(names.machine);
}

std::optional<qint64> LinuxHardwareInformation::availableCapacityForImportantUsage(const QString& path) const {
  if (path.isEmpty()) return std::nullopt;
  // The models folder is created by the first download. Until then the space it will get is the
  // space of the nearest folder that exists, which lies on the same volume unless a mount point
  // is created later.
  QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  while (!QFileInfo::exists(existing)) {
    const QString parent = QFileInfo(existing).path();
    if (parent == existing) return std::nullopt;
    existing = parent;
  }
  const QStorageInfo storage(existing);
  if (!storage.isValid() || !storage.isReady()) return std::nullopt;
  // bytesAvailable is what an unprivileged user may still write, the room a download really has.
  const qint64 available = storage.bytesAvailable();
  if (available < 0) return std::nullopt;
  return available;
}

QString LinuxHardwareInformation::homeDirectory() const { return QDir::homePath(); }

}  // namespace pellumar::platform
