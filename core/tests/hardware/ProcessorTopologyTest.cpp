#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/testing/fakes/FakeHardwareInformation.h"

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
  platform::FakeHardwareInformation hardware;
  hardware.activeProcessors = 6;
  qputenv("PELLUMAR_DECODE_THREADS", "3");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 3);
  qputenv("PELLUMAR_DECODE_THREADS", "zero");
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 6);
  qunsetenv("PELLUMAR_DECODE_THREADS");
  hardware.activeProcessors = 12;
  EXPECT_EQ(ProcessorTopology::decodeThreadCount(hardware), 8);
  if (wasSet) qputenv("PELLUMAR_DECODE_THREADS", saved);
}

}  // namespace
}  // namespace pellumar
