#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace pellumar {

// What the running machine reports about itself. Core receives it as an argument so that the
// advice built on a HardwareProfile can be exercised with made-up machines.
class HardwareInformation {
 public:
  virtual ~HardwareInformation() = default;

  virtual quint64 physicalMemoryBytes() const = 0;
  // The processor cores the system reports as online.
  virtual int logicalCoreCount() const = 0;
  // The processors this process may run on (its affinity), at least 1.
  virtual int activeProcessorCount() const = 0;
  // The physical cores among those processors (hardware threads of one core count once), at least 1.
  virtual int physicalCoreCount() const = 0;
  // Logical processors of the performance cluster: the P-cores of a hybrid Intel processor, the
  // biggest cores of a big.LITTLE machine, otherwise every active processor.
  virtual int performanceCoreCount() const = 0;
  // How many processors' worth of work the whole machine runs now or has run of late (the system's
  // one-minute load average, or more when more is running at this moment); nothing when it can't be read.
  virtual std::optional<double> recentLoad() const = 0;
  // The processor family as the system names it (e.g. "x86_64", "aarch64").
  virtual QString architecture() const = 0;
  // Free space that the volume holding `path` offers to the user's files; nothing when it can't be
  // read. A folder that does not exist yet is measured on the volume that would hold it.
  virtual std::optional<qint64> availableCapacityForImportantUsage(const QString& path) const = 0;
  virtual QString homeDirectory() const = 0;
};

}  // namespace pellumar
