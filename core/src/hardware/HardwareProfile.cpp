/*
 * Takes a snapshot of the machine's memory, cores, architecture and free disk space, and words the
 * first three as one line of text.
 */
#include "pellumar/core/hardware/HardwareProfile.h"

#include <algorithm>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar {

HardwareProfile HardwareProfile::current(const HardwareInformation& machine, const FileLocations& locations) {
  const auto modelsFolder = VerifiedModelCatalog::modelsDirectory(locations);
  // Space is measured where models are stored, or in the home directory when that folder can't be
  // resolved; an unknown capacity counts as 0.
  const QString measuredAt = modelsFolder ? modelsFolder.value() : machine.homeDirectory();
  return HardwareProfile(machine.physicalMemoryBytes(), machine.logicalCoreCount(), machine.architecture(),
                         machine.availableCapacityForImportantUsage(measuredAt).value_or(0));
}

qint64 HardwareProfile::memoryGigabytes() const {
  // The shift rounds down to whole units of 2^30 bytes: 15.5 becomes 15, and anything under 1 is
  // raised to 1.
  return std::max<qint64>(1, static_cast<qint64>(physicalMemoryBytes >> 30));
}

QString HardwareProfile::summary() const {
  return QString::number(memoryGigabytes()) + QStringLiteral(" GB memory \u2022 ") + QString::number(logicalCoreCount) +
         QStringLiteral(" cores \u2022 ") + architecture;
}

}  // namespace pellumar
