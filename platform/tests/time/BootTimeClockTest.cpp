#include "pellumar/platform/time/BootTimeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace pellumar::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(BootTimeClock, SleepEndsOnCancellationAndTimeMovesOn) {
  const BootTimeClock clock;
  std::stop_source sleeper;
  std::thread canceller([&sleeper] {
    std::this_thread::sleep_for(30ms);
    sleeper.request_stop();
  });
  const auto begun = Clock::now();
  EXPECT_FALSE(clock.sleepFor(60.0, sleeper.get_token()));
  EXPECT_LT(Clock::now() - begun, 2s);
  canceller.join();

  const auto before = clock.nowNanoseconds();
  EXPECT_TRUE(clock.sleepFor(0.02, {}));
  EXPECT_GE(clock.nowNanoseconds() - before, 20'000'000);
}

}  // namespace
}  // namespace pellumar::platform
