#include "pellumar/core/concurrency/SerialDispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <vector>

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
