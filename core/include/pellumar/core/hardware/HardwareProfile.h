#pragma once

#include <QString>
#include <QtGlobal>

#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/hardware/HardwareInformation.h"

namespace pellumar {

// The machine facts that model and engine advice depend on, captured once so that every advising
// rule stays a pure function of it.
struct HardwareProfile {
  // The one dividing line between large and small machines throughout the advice: 12 GiB.
  static constexpr quint64 memoryConstrainedBelowBytes = 12ULL * 1024 * 1024 * 1024;
  // The architecture text the advice rules key on.
  static constexpr const char* appleSilicon = "Apple Silicon";

  HardwareProfile(quint64 physicalMemoryBytes, int logicalCoreCount, QString architecture,
                  qint64 availableModelStorageBytes)
      : physicalMemoryBytes(physicalMemoryBytes),
        logicalCoreCount(logicalCoreCount),
        architecture(std::move(architecture)),
        availableModelStorageBytes(availableModelStorageBytes) {}

  // Measures the running machine; never fails. Free space is read at the models folder (the home
  // folder when that can't be located) and is 0 when it can't be read. The architecture is the one
  // the machine reports, so on this desktop the rules for "Apple Silicon" never apply.
  static HardwareProfile current(const HardwareInformation& machine, const FileLocations& locations);

  quint64 physicalMemoryBytes;
  int logicalCoreCount;
  QString architecture;
  qint64 availableModelStorageBytes;

  bool hasGPUAcceleratedTranscription() const { return architecture == QLatin1String(appleSilicon); }
  bool isMemoryConstrained() const { return physicalMemoryBytes < memoryConstrainedBelowBytes; }
  // Whole GiB, rounded down, never below 1.
  qint64 memoryGigabytes() const;
  // "16 GB memory • 10 cores • Apple Silicon"
  QString summary() const;

  friend bool operator==(const HardwareProfile&, const HardwareProfile&) = default;
};

}  // namespace pellumar
