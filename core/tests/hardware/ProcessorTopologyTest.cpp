#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/hardware/ProcessorTopology.h"

namespace pellumar {
namespace {

TEST(ProcessorTopology, DecodeThreadsFromTheVariableOrTheProcessors) {
  struct Case {
    std::optional<QByteArray> variable;
    int activeProcessors;
    int32_t expected;
  };
  const Case cases[] = {
      {"4", 12, 4},      {"32", 12, 16},    {"+6", 12, 6},        {"16", 2, 16},
      {"0", 12, 8},      {"-3", 12, 8},     {"abc", 12, 8},       {"4 ", 12, 8},
      {" 4", 12, 8},     {"", 12, 8},       {"+", 12, 8},         {"+-4", 12, 8},
      {"99999999999999999999", 3, 3},     {"9223372036854775807", 3, 16},
      {std::nullopt, 12, 8}, {std::nullopt, 1, 1}, {std::nullopt, 0, 1}, {std::nullopt, 6, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessorTopology::decodeThreadCount(c.variable, c.activeProcessors), c.expected)
        << (c.variable ? c.variable->toStdString() : "<unset>") << " with " << c.activeProcessors;
  }
}

TEST(ProcessorTopology, DecodeThreadsFollowTheEnvironment) {
  const QByteArray saved = qgetenv("PELLUMAR_DECODE_THREADS");
  const bool wasSet = qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS");
  qputenv("PELLUMAR_DECODE_THREADS", "3");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(), 3);
  qputenv("PELLUMAR_DECODE_THREADS", "zero");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(), std::clamp(ProcessorTopology::activeProcessorCount(), 1, 8));
  if (wasSet) {
    qputenv("PELLUMAR_DECODE_THREADS", saved);
  } else {
    qunsetenv("PELLUMAR_DECODE_THREADS");
  }
  EXPECT_GE(ProcessorTopology::performanceCoreCount(), 1);
  EXPECT_LE(ProcessorTopology::performanceCoreCount(), ProcessorTopology::activeProcessorCount() * 4);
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
  EXPECT_EQ(ProcessorTopology::performanceClusterSize(root.path()), 11);
}

TEST_F(SysfsTree, AsymmetricArmCountsItsBiggestCores) {
  const int capacities[] = {446, 446, 446, 446, 1024, 1024, 871, 871};
  for (int cpu = 0; cpu < 8; ++cpu) write(QString("system/cpu/cpu%1/cpu_capacity").arg(cpu), QByteArray::number(capacities[cpu]));
  EXPECT_EQ(ProcessorTopology::performanceClusterSize(root.path()), 2);
}

TEST_F(SysfsTree, UniformOrUnknownProcessorsNameNoCluster) {
  EXPECT_EQ(ProcessorTopology::performanceClusterSize(root.path()), 0);
  for (int cpu = 0; cpu < 4; ++cpu) write(QString("system/cpu/cpu%1/cpu_capacity").arg(cpu), "1024");
  EXPECT_EQ(ProcessorTopology::performanceClusterSize(root.path()), 0);
  write("cpu_core/cpus", "garbage");
  EXPECT_EQ(ProcessorTopology::performanceClusterSize(root.path()), 0);
}

}  // namespace
}  // namespace pellumar
