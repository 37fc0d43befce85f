#include <gtest/gtest.h>

#include "pellumar/testing/CaseEnvironment.h"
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

// The process starts with the variable: it is read on every count, from whatever thread counts.
PELLUMAR_CASE_STARTS_WITH("ProcessorTopology.DecodeThreadsFollowTheEnvironment", "PELLUMAR_DECODE_THREADS", "5");

TEST(ProcessorTopology, DecodeThreadsFollowTheEnvironment) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  platform::FakeHardwareInformation hardware;
  hardware.activeProcessors = 6;
  hardware.physicalCores = 6;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 5);
  // The same rule over the variable's other values, given here rather than set.
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(QByteArray("zero"), 6, 6), 2);
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(std::nullopt, 16, 8), 4);
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(std::nullopt, 16, 3), 3);
}

// A busy machine gets no more threads than it has processors free, but two where it has them
// (one is slower even under load); the user's own number still holds.
PELLUMAR_CASE_STARTS_WITHOUT("ProcessorTopology.DefaultDecodeThreadsTakeOnlyFreeProcessors", "PELLUMAR_DECODE_THREADS");

TEST(ProcessorTopology, DefaultDecodeThreadsTakeOnlyFreeProcessors) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  struct Case {
    int processors;
    std::optional<double> load;
    std::optional<int> free;
    int32_t threads;
    bool busy;
  };
  const Case cases[] = {
      {16, std::nullopt, std::nullopt, 4, false},
      {16, 0.2, 16, 4, false},
      {16, 13.4, 3, 3, false},
      {16, 13.6, 2, 2, false},
      {15, 14.4, 1, 2, false},
      {15, 15.0, 0, 2, true},
      {15, 42.0, 0, 2, true},
      {15, 61.3, 0, 2, true},
      {8, 3.0, 5, 2, false},
      {8, 20.0, 0, 2, true},
      // A machine too small for two keeps its one.
      {2, 5.0, 0, 1, true},
  };
  for (const Case& c : cases) {
    platform::FakeHardwareInformation hardware;
    hardware.cores = hardware.activeProcessors = hardware.physicalCores = c.processors;
    hardware.load = c.load;
    const auto label = ::testing::Message() << c.processors << " processors, load " << c.load.value_or(-1);
    EXPECT_EQ(ProcessorTopology::freeProcessorCount(hardware), c.free) << label;
    EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), c.threads) << label;
    EXPECT_EQ(ProcessorTopology::isMachineBusy(hardware), c.busy) << label;
  }
  // An affinity of 4 processors on a machine of 16 with 10 free: still only its own 4.
  platform::FakeHardwareInformation pinned;
  pinned.cores = 16;
  pinned.activeProcessors = pinned.physicalCores = 4;
  pinned.load = 6.0;
  EXPECT_EQ(ProcessorTopology::freeProcessorCount(pinned), 4);
  platform::FakeHardwareInformation loaded;
  loaded.load = 100.0;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(QByteArray("6"), loaded.activeProcessorCount(), loaded.physicalCoreCount(),
                                                 ProcessorTopology::freeProcessorCount(loaded)),
            6);
}

}  // namespace
}  // namespace pellumar
