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
  // 12 processors on 6 cores choose 3 threads by default; 3 processors on 3 cores choose 1.
  const Case cases[] = {
      {"4", 12, 4},      {"32", 12, 16},    {"+6", 12, 6},        {"16", 2, 16},
      {"0", 12, 3},      {"-3", 12, 3},     {"abc", 12, 3},       {"4 ", 12, 3},
      {" 4", 12, 3},     {"", 12, 3},       {"+", 12, 3},         {"+-4", 12, 3},
      {"99999999999999999999", 3, 1},     {"9223372036854775807", 3, 16},
      {"8", 12, 8},      {std::nullopt, 12, 3},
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
      {0, 0, 1},    {1, 1, 1},    {2, 1, 1},   {2, 2, 1},   {3, 3, 1},   {4, 2, 2},   {4, 4, 2},
      {6, 6, 2},    {8, 4, 2},    {8, 8, 2},   {12, 6, 3},  {16, 8, 4},  {32, 16, 4}, {64, 32, 4},
      // Hyper-threads never count as cores of their own, nor does a core outside the affinity.
      {16, 3, 3},   {16, 2, 2},   {4, 1, 1},
      // An affinity of a few processors on a big machine.
      {5, 5, 2},    {20, 20, 4},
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
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 2);
  qunsetenv("PELLUMAR_DECODE_THREADS");
  hardware.activeProcessors = 16;
  hardware.physicalCores = 8;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 4);
  hardware.physicalCores = 3;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 3);
  if (wasSet) qputenv("PELLUMAR_DECODE_THREADS", saved);
}

}  // namespace
}  // namespace pellumar
