/*
 * Checks the two assertions from the right thread in either build and from the wrong one: a debug
 * build must die with a message, while with NDEBUG defined the call must simply return.
 */
#include "pellumar/core/concurrency/QueueAssertion.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <thread>

namespace pellumar {
namespace {

// The death tests expect this function's name in the message, so renaming it breaks their pattern.
void touchQueueState(const SerialDispatchQueue& queue) { PELLUMAR_ASSERT_ON_QUEUE(queue); }
void touchScreenState() { PELLUMAR_ASSERT_ON_MAIN_THREAD(); }

TEST(QueueAssertionTest, PassesOnTheMainThread) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  touchScreenState();
  SUCCEED();
}

TEST(QueueAssertionTest, PassesOnTheQueue) {
  SerialDispatchQueue queue(QStringLiteral("com.pellumar.app.assertion-test"));
  bool ran = false;
  queue.runAndWait([&] {
    touchQueueState(queue);
    ran = true;
  });
  // Fails if the job was skipped and the assertion never reached.
  EXPECT_TRUE(ran);
}

#ifndef NDEBUG
TEST(QueueAssertionDeathTest, StopsADebugBuildCalledOffTheQueueAndNamesTheQueue) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Building the queue inside the statement keeps it in the child process that dies.
  EXPECT_DEATH(
      {
        SerialDispatchQueue queue(QStringLiteral("com.pellumar.app.assertion-test"));
        touchQueueState(queue);
      },
      "touchQueueState must run on com.pellumar.app.assertion-test");
}

TEST(QueueAssertionDeathTest, StopsACallOffTheMainThreadAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The join keeps the child alive until the thread reaches the assertion.
  EXPECT_DEATH(std::thread(touchScreenState).join(), "touchScreenState must run on the main thread");
}
#else
TEST(QueueAssertionTest, IsCompiledOutOfAReleaseBuild) {
  SerialDispatchQueue queue(QStringLiteral("com.pellumar.app.assertion-test"));
  touchQueueState(queue);  // off the queue, yet nothing happens
  SUCCEED();
}
#endif

}  // namespace
}  // namespace pellumar
