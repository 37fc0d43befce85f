#include "pellumar/core/concurrency/DeadlineTimer.h"

#include <gtest/gtest.h>

#include "pellumar/platform/time/BootTimeClock.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "PolledWait.h"

namespace pellumar {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(DeadlineTimerTest, FiresEachEntryOnceInTheOrderOfItsTimeNotOfItsScheduling) {
  DeadlineTimer timer(QStringLiteral("com.pellumar.app.timer-test"), std::make_shared<platform::BootTimeClock>());
  std::mutex lock;
  std::vector<int> fired;
  const auto record = [&](int which) {
    return [&, which] {
      std::lock_guard guard(lock);
      fired.push_back(which);
    };
  };
  // A later entry scheduled first must not hold back the earlier ones behind it.
  timer.schedule(0.30, {}, record(3));
  timer.schedule(0.05, {}, record(1));
  timer.schedule(0.15, {}, record(2));
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard guard(lock);
    return fired.size() == 3;
  }));
  // The one thread calls entries in the order of their times: an entry due after the last one is
  // called only once every earlier call, a second one of any entry included, has been made.
  timer.schedule(0.01, {}, record(4));
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard guard(lock);
    return fired.size() >= 4 && fired.back() == 4;
  }));
  std::lock_guard guard(lock);
  EXPECT_EQ(fired, (std::vector<int>{1, 2, 3, 4}));
}

TEST(DeadlineTimerTest, CancelledEntryIsDroppedAtOnceAndNeverFires) {
  DeadlineTimer timer(QStringLiteral("com.pellumar.app.timer-test"), std::make_shared<platform::BootTimeClock>());
  std::atomic<bool> fired{false};
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  std::stop_source race;
  timer.schedule(3600.0, race.get_token(), [&fired, held = std::move(held)] { fired = true; });
  EXPECT_FALSE(watch.expired());
  race.request_stop();
  // The hour-long entry lets go of what it holds now, not when its hour is up.
  EXPECT_TRUE(waitFor([&] { return watch.expired(); }));

  std::stop_source early;
  timer.schedule(0.05, early.get_token(), [&fired] { fired = true; });
  early.request_stop();
  // Entries are called in the order of their times: once a later one has been called, the
  // cancelled one would have been called before it.
  std::atomic<bool> later{false};
  timer.schedule(0.10, {}, [&later] { later = true; });
  ASSERT_TRUE(waitFor([&] { return later.load(); }));
  EXPECT_FALSE(fired);
}

TEST(DeadlineTimerTest, DestructionDropsWaitingEntriesWithoutWaitingForThem) {
  std::atomic<bool> fired{false};
  auto held = std::make_shared<int>(0);
  const std::weak_ptr<int> watch = held;
  const auto begun = Clock::now();
  {
    DeadlineTimer timer(QStringLiteral("com.pellumar.app.timer-test"), std::make_shared<platform::BootTimeClock>());
    timer.schedule(3600.0, {}, [&fired, held = std::move(held)] { fired = true; });
  }
  EXPECT_LT(Clock::now() - begun, 2s);
  EXPECT_FALSE(fired);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace pellumar
