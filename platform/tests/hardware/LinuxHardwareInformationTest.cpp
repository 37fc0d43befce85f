#include <gtest/gtest.h>

#include <QDir>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "pellumar/platform/hardware/LinuxHardwareInformation.h"

namespace pellumar::platform {
namespace {

TEST(LinuxHardwareInformationTest, ReadsThisMachine) {
  LinuxHardwareInformation machine;
  EXPECT_GT(machine.physicalMemoryBytes(), 64ULL << 20);
  EXPECT_GE(machine.logicalCoreCount(), 1);
  EXPECT_FALSE(machine.architecture().isEmpty());
  EXPECT_NE(machine.architecture(), QStringLiteral("Apple Silicon"));
  EXPECT_EQ(machine.homeDirectory(), QDir::homePath());
}

TEST(LinuxHardwareInformationTest, FreeSpaceOfAFolderNotYetCreatedIsThatOfItsVolume) {
  LinuxHardwareInformation machine;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto existing = machine.availableCapacityForImportantUsage(folder.path());
  const auto notYetCreated = machine.availableCapacityForImportantUsage(folder.filePath(QStringLiteral("Pellumar/Models")));
  ASSERT_TRUE(existing.has_value());
  ASSERT_TRUE(notYetCreated.has_value());
  EXPECT_GT(*existing, 0);
  // Both read the same volume; allow for other writers on the machine between the two reads.
  EXPECT_NEAR(static_cast<double>(*existing), static_cast<double>(*notYetCreated), 64.0 * 1024 * 1024);
  EXPECT_EQ(machine.availableCapacityForImportantUsage(QString()), std::nullopt);
}

}  // namespace
}  // namespace pellumar::platform
