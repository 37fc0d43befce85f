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
    // Mostly stops the sleep while it sleeps; a stop before it begins ends it at once too.
    std::this_thread::sleep_for(30ms);
    sleeper.request_stop();
  });
  const auto begun = Clock::now();
  EXPECT_FALSE(clock.sleepFor(60.0, sleeper.get_token()));
  // Far short of the minute it would sleep, however busy the machine.
  EXPECT_LT(Clock::now() - begun, 30s);
  canceller.join();

  const auto before = clock.nowNanoseconds();
  EXPECT_TRUE(clock.sleepFor(0.02, {}));
  EXPECT_GE(clock.nowNanoseconds() - before, 20'000'000);
}

}  // namespace
}  // namespace pellumar::platform
