#pragma once

#include <QList>
#include <QString>
#include <mutex>

#include "pellumar/core/hardware/HardwareInformation.h"

namespace pellumar::platform {

// The running machine as Linux reports it: sysconf for memory and cores, the scheduler's affinity
// mask for the processors this process may use, sysfs for the performance cluster, uname for the
// architecture, statvfs (through QStorageInfo) for free space. The one reader of processor facts:
// everything that sizes work by the processors asks it.
class LinuxHardwareInformation final : public HardwareInformation {
 public:
  // `sysfsDevices` is where the CPU facts are read, normally "/sys/devices".
  explicit LinuxHardwareInformation(QString sysfsDevices = QStringLiteral("/sys/devices"));

  quint64 physicalMemoryBytes() const override;
  int logicalCoreCount() const override;
  int activeProcessorCount() const override;
  // Read again only when the processors this process may use change.
  int physicalCoreCount() const override;
  // Read once per object: the cluster does not change while the process runs.
  int performanceCoreCount() const override;
  QString architecture() const override;
  // Read from /proc/loadavg on every call: the load changes from one decode to the next.
  std::optional<double> recentLoad() const override;
  std::optional<qint64> availableCapacityForImportantUsage(const QString& path) const override;
  QString homeDirectory() const override;

  // The size of the performance cluster that the CPU facts below `sysfsDevices` name; 0 when they
  // name none (uniform or unknown processors).
  static int performanceClusterSize(const QString& sysfsDevices);
  // The distinct cores that the given processors sit on, as the CPU facts below `sysfsDevices`
  // name them (processors sharing a core list their siblings alike); 0 when a processor's core
  // cannot be read.
  static int physicalCoreCount(const QString& sysfsDevices, const QList<int>& processors);
  // The load in the text of /proc/loadavg: its one-minute average, or the tasks running at this
  // moment besides the reader when they are more; nothing when it does not start with an average.
  static std::optional<double> loadAverage(const QByteArray& loadavg);

 private:
  QString sysfsDevices_;
  mutable std::once_flag performanceCoresRead_;
  mutable int performanceCores_ = 0;
  // The physical cores of the processors last asked about.
  mutable std::mutex coresLock_;
  mutable bool coresRead_ = false;
  mutable QList<int> coresProcessors_;
  mutable int cores_ = 0;
};

}  // namespace pellumar::platform
