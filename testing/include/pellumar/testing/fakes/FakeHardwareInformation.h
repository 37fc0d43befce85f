/*
 * Answers each hardware query straight from a public field, so a test assigns the field and the
 * next call reports it; nothing is cached or locked.
 */
#pragma once

#include <QHash>

#include "pellumar/core/hardware/HardwareInformation.h"

namespace pellumar::platform {

// A machine a test makes up. Free space is answered per path; unknown paths read as unreadable.
class FakeHardwareInformation final : public HardwareInformation {
 public:
  quint64 physicalMemoryBytes() const override { return memory; }
  int logicalCoreCount() const override { return cores; }
  int activeProcessorCount() const override { return activeProcessors; }
  int physicalCoreCount() const override { return physicalCores; }
  int performanceCoreCount() const override { return performanceCores; }
  QString architecture() const override { return architectureName; }
  std::optional<double> recentLoad() const override { return load; }
  std::optional<qint64> availableCapacityForImportantUsage(const QString& path) const override {
    // The path must match a key exactly: with only "/data" set, "/data/models" gives nullopt. A
    // stored 0 is returned as 0, a full disk rather than an unreadable one.
    const auto found = freeSpace.constFind(path);
    if (found == freeSpace.cend()) return std::nullopt;
    return *found;
  }
  QString homeDirectory() const override { return home; }

  // 16 GiB, 17,179,869,184 bytes; the ULL suffix keeps the shift out of 32-bit int, which it would
  // overflow.
  quint64 memory = 16ULL << 30;
  // The four counts are independent, so changing one leaves the others at 8.
  int cores = 8;
  int activeProcessors = 8;
  int physicalCores = 8;
  int performanceCores = 8;
  std::optional<double> load;
  QString architectureName = QStringLiteral("Apple Silicon");
  QHash<QString, qint64> freeSpace;
  QString home = QStringLiteral("/home/user");
};

}  // namespace pellumar::platform
