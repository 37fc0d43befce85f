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

}  // namespace
}  // namespace pellumar
