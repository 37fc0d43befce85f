#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/testing/fakes/FakeHardwareInformation.h"

namespace pellumar {
namespace {

TEST(ProcessorTopology, DecodeThreadsFromTheVariable) {
  struct Case {
    std::optional<QByteArray> variable;
    int activeProcessors;
    int32_t expected;
  };
  // 12 processors on 6 cores choose 4 threads by default; 3 processors on 3 cores choose 1.
  const Case cases[] = {
      {"4", 12, 4},      {"32", 12, 16},    {"+6", 12, 6},        {"16", 2, 16},
      {"0", 12, 4},      {"-3", 12, 4},     {"abc", 12, 4},       {"4 ", 12, 4},
      {" 4", 12, 4},     {"", 12, 4},       {"+", 12, 4},         {"+-4", 12, 4},
      {"99999999999999999999", 3, 1},     {"9223372036854775807", 3, 16},
      {"8", 12, 8},      {std::nullopt, 12, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessorTopology::decodeThreadCount(c.variable, c.activeProcessors, c.activeProcessors / 2), c.expected)
        << (c.variable ? c.variable->toStdString() : "<unset>") << " with " << c.activeProcessors;
  }
}

TEST(ProcessorTopology, DefaultDecodeThreadsLeaveRoomForTheDesktop) {
  struct Case {
    int activeProcessors;
    int physicalCores;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0, 1},    {1, 1, 1},    {2, 1, 1},   {2, 2, 1},    {3, 3, 1},  {4, 2, 2},   {4, 4, 2},
      {6, 6, 3},    {8, 4, 4},    {8, 8, 4},   {12, 6, 4},   {16, 8, 4}, {64, 32, 4},
      // Hyper-threads never count as cores of their own, nor does a core outside the affinity.
      {8, 2, 2},    {16, 3, 3},
      // An affinity of a few processors on a big machine.
      {2, 2, 1},    {5, 5, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProcessorTopology::decodeThreadCount(std::nullopt, c.activeProcessors, c.physicalCores), c.expected)
        << c.activeProcessors << " processors on " << c.physicalCores << " cores";
  }
}

TEST(ProcessorTopology, DecodeThreadsFollowTheEnvironment) {
  const QByteArray saved = qgetenv("PELLUMAR_DECODE_THREADS");
  const bool wasSet = qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS");
  platform::FakeHardwareInformation hardware;
  hardware.activeProcessors = 6;
  hardware.physicalCores = 6;
  qputenv("PELLUMAR_DECODE_THREADS", "5");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 5);
  qputenv("PELLUMAR_DECODE_THREADS", "zero");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 3);
  qunsetenv("PELLUMAR_DECODE_THREADS");
  hardware.activeProcessors = 12;
  hardware.physicalCores = 6;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 4);
  hardware.physicalCores = 2;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 2);
  if (wasSet) qputenv("PELLUMAR_DECODE_THREADS", saved);
}

}  // namespace
}  // namespace pellumar
