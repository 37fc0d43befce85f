#include "pellumar/core/concurrency/SerialDispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <vector>

#include "PolledWait.h"

namespace pellumar {
namespace {

TEST(SerialDispatchQueueTest, RunsJobsOneAtATimeInOrderOffTheCallersThread) {
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::promise<void> done;
  {
    SerialDispatchQueue queue("com.pellumar.app.whisper-test");
    EXPECT_EQ(queue.label(), "com.pellumar.app.whisper-test");
    EXPECT_FALSE(queue.isCurrent());
    for (int i = 0; i < 20; ++i) {
      queue.post([&, i] {
        if (running.fetch_add(1) != 0) ++overlaps;
        // Each task lasts long enough that two run at once if the queue let them.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        order.push_back(i);
        EXPECT_TRUE(queue.isCurrent());
        running.fetch_sub(1);
      });
    }
  }  // destruction drains the submitted jobs
  EXPECT_EQ(overlaps.load(), 0);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

// A queue is idle only once nothing waits in it and the job it ran has returned and let go of what
// it held: one who waits for that finds what the jobs handed on, and no job still holding on.
TEST(SerialDispatchQueueTest, IsIdleOnlyOnceEveryJobHasReturnedAndLetGoOfWhatItHeld) {
  SerialDispatchQueue queue("com.pellumar.app.idle-test");
  EXPECT_TRUE(queue.isIdle()) << "a queue given nothing";
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::promise<void> started;
  auto held = std::make_shared<int>(0);
  std::atomic<int> handedOn{0};
  queue.post([open, &started, held] {
    started.set_value();
    open.wait();
  });
  queue.post([held, &handedOn] { handedOn = 1; });
  EXPECT_FALSE(queue.isIdle()) << "jobs waiting";
  started.get_future().wait();
  EXPECT_FALSE(queue.isIdle()) << "a job running";
  gate.set_value();
  ASSERT_TRUE(waitFor([&] { return queue.isIdle(); })) << "the queue never came to rest";
  EXPECT_EQ(handedOn.load(), 1);
  EXPECT_EQ(held.use_count(), 1) << "idle while a job still held what it was given";
}

// The last owner of a queue may let go of it inside one of its own jobs (an engine whose final
// reference a finished job held). That must neither wait for itself (a thread joining itself
// ends the process) nor run what the owner left queued behind it.
TEST(SerialDispatchQueueTest, AQueueReleasedByItsOwnJobEndsWithoutRunningTheRest) {
  auto queue = std::make_shared<SerialDispatchQueue>("com.pellumar.app.self-release");
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<bool> laterRan{false};
  queue->post([open] { open.wait(); });
  // Holds the last owner once the test lets go: it goes with this job, on the queue's thread.
  queue->post([held = queue] { EXPECT_TRUE(held->isCurrent()); });
  queue->post([&laterRan] { laterRan = true; });
  const std::weak_ptr<SerialDispatchQueue> watch = queue;
  queue.reset();
  gate.set_value();
  while (!watch.expired()) std::this_thread::yield();
  EXPECT_FALSE(laterRan.load());
}

}  // namespace
}  // namespace pellumar
