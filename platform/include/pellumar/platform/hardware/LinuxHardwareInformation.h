#pragma once

#include "pellumar/core/hardware/HardwareInformation.h"

namespace pellumar::platform {

// The running machine as Linux reports it: sysconf for memory and cores, uname for the
// architecture, statvfs (through QStorageInfo) for free space.
class LinuxHardwareInformation final : public HardwareInformation {
 public:
  quint64 physicalMemoryBytes() const override;
  int logicalCoreCount() const override;
  QString architecture() const override;
  std::optional<qint64> availableCapacityForImportantUsage(const QString& path) const override;
  QString homeDirectory() const override;
};

}  // namespace pellumar::platform
