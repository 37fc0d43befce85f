#include <gtest/gtest.h>
#include <sched.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  EXPECT_GE(machine.activeProcessorCount(), 1);
  EXPECT_LE(machine.activeProcessorCount(), machine.logicalCoreCount());
  EXPECT_GE(machine.performanceCoreCount(), 1);
  EXPECT_LE(machine.performanceCoreCount(), machine.activeProcessorCount() * 4);
  EXPECT_GE(machine.physicalCoreCount(), 1);
  EXPECT_LE(machine.physicalCoreCount(), machine.activeProcessorCount());
  // Every Linux kernel has /proc/loadavg.
  ASSERT_TRUE(machine.recentLoad().has_value());
  EXPECT_GE(*machine.recentLoad(), 0.0);
}

// The core count is kept between calls, but a process moved to other processors counts again.
TEST(LinuxHardwareInformationTest, ThePhysicalCoresFollowTheProcessorsThisThreadMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  LinuxHardwareInformation machine;
  const int cores = machine.physicalCoreCount();
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &all)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const int onOne = machine.physicalCoreCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(onOne, 1);
  EXPECT_EQ(machine.physicalCoreCount(), cores);
}

TEST(LinuxHardwareInformationTest, TheLoadIsTheFirstFigureOfLoadavg) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"42.17 61.02 30.50 35/614 24346", 42.17},
      {"0.00 0.01 0.05 1/80 7", 0.0},
      // A load that began a moment ago: the running tasks, less the reader.
      {"2.10 1.00 0.50 17/700 9", 16.0},
      {"2.10 1.00 0.50 x/700 9", 2.1},
      {"3.5", 3.5},
      {"", std::nullopt},
      {"busy 1.0 2.0", std::nullopt},
      {"-1.0 2.0 3.0 1/2 3", std::nullopt},
      {"nan 1 1 1/1 1", std::nullopt},
  };
  for (const auto& [text, load] : cases) EXPECT_EQ(LinuxHardwareInformation::loadAverage(text), load) << text;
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

// A fake /sys/devices tree.
class SysfsTree : public ::testing::Test {
 protected:
  void write(const QString& relative, const QByteArray& content) {
    const QString path = root.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QTemporaryDir root;
};

TEST_F(SysfsTree, HybridIntelCountsItsPerformanceCores) {
  write("cpu_core/cpus", "0-7,16,18-19\n");
  write("cpu_atom/cpus", "8-15\n");
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 11);
  EXPECT_EQ(LinuxHardwareInformation(root.path()).performanceCoreCount(), 11);
}

TEST_F(SysfsTree, AsymmetricArmCountsItsBiggestCores) {
  const int capacities[] = {446, 446, 446, 446, 1024, 1024, 871, 871};
  for (int cpu = 0; cpu < 8; ++cpu) write(QString("system/cpu/cpu%1/cpu_capacity").arg(cpu), QByteArray::number(capacities[cpu]));
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 2);
}

TEST_F(SysfsTree, UniformOrUnknownProcessorsNameNoCluster) {
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 0);
  for (int cpu = 0; cpu < 4; ++cpu) write(QString("system/cpu/cpu%1/cpu_capacity").arg(cpu), "1024");
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 0);
  write("cpu_core/cpus", "garbage");
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 0);
  // Without a cluster every processor this process may use counts.
  LinuxHardwareInformation machine(root.path());
  EXPECT_EQ(machine.performanceCoreCount(), machine.activeProcessorCount());
}

// A performance-core list is counted only where it could be this machine's: a number past any real
// processor count, a reversed range, a sign or an oversized file refuses the list, and the count
// falls back as for an unreadable one; a processor named twice counts once.
TEST_F(SysfsTree, APerformanceCoreListIsCountedWithinBounds) {
  struct Case {
    const char* name;
    QByteArray list;
    int cluster;
  };
  QByteArray longList;
  while (longList.size() < 128 * 1024) longList += "0,";
  const Case cases[] = {
      {"a hybrid machine's list", "0-7,16,18-19\n", 11},
      {"a processor named twice", "0-3,2-5\n", 6},
      {"the largest int as the end", "0-2147483646\n", 0},
      {"past the int", "4294967296\n", 0},
      {"the int's end reached", "0-2147483647\n", 0},
      {"two ranges that overflow together", "0-1073741823,0-1073741823\n", 0},
      {"a processor past any machine's", "0-65536\n", 0},
      {"reversed", "7-0\n", 0},
      {"a sign", "+3\n", 0},
      {"an oversized file", longList, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("cpu_core/cpus", c.list);
    EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), c.cluster);
    LinuxHardwareInformation machine(root.path());
    EXPECT_EQ(machine.performanceCoreCount(), c.cluster > 0 ? c.cluster : machine.activeProcessorCount());
  }
}

// A capacity far past the kernel's scale is no capacity: it does not make its core the large one.
TEST_F(SysfsTree, ACapacityPastTheKernelsScaleCountsForNothing) {
  const QByteArray capacities[] = {"1024", "1024", "2147483647", "4294967296", "446"};
  for (int cpu = 0; cpu < 5; ++cpu) write(QString("system/cpu/cpu%1/cpu_capacity").arg(cpu), capacities[cpu]);
  EXPECT_EQ(LinuxHardwareInformation::performanceClusterSize(root.path()), 2);
}

TEST_F(SysfsTree, PhysicalCoresCountHyperThreadsOnce) {
  // Four cores with two hardware threads each (siblings 0 and 4, 1 and 5, …), in the old and the new naming.
  for (int cpu = 0; cpu < 8; ++cpu) {
    const QString siblings = QString("%1,%2").arg(cpu % 4).arg(cpu % 4 + 4);
    write(QString("system/cpu/cpu%1/topology/%2").arg(cpu).arg(cpu < 4 ? "core_cpus_list" : "thread_siblings_list"),
          siblings.toUtf8() + "\n");
  }
  EXPECT_EQ(LinuxHardwareInformation::physicalCoreCount(root.path(), {0, 1, 2, 3, 4, 5, 6, 7}), 4);
  // Only the cores of the processors this process may use count.
  EXPECT_EQ(LinuxHardwareInformation::physicalCoreCount(root.path(), {0, 4, 1}), 2);
  // A processor whose core cannot be read makes the count unknown.
  EXPECT_EQ(LinuxHardwareInformation::physicalCoreCount(root.path(), {0, 9}), 0);
}

}  // namespace
}  // namespace pellumar::platform
