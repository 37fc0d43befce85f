// The assembled application while the history store's queue is held by long work (an audio export,
// a long recording being sealed): a dictation started then does not stop the main thread (a timer
// of 20 ms never waits anywhere near the hold), and once the queue is free the dictation still
// gives the engine the user's preferred words, with history kept or not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AssembledApplicationFixture.h"
#include "MainThreadWatchdog.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app::assembled {
namespace {

using namespace std::chrono_literals;

// How long the queue is held, and the most the main thread may wait meanwhile: far below the
// hold, and above what the start's own work takes on a loaded machine (the text-model wait's test
// saw 359 ms at eight tests a processor).
constexpr auto queueHeldFor = 4000ms;
constexpr qint64 mostGapBehindTheQueueMs = 1500;

struct HistoryCase {
  const char* name;
  bool historyEnabled;
};

class HistoryQueueWaitTest : public AssembledApplicationTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryQueueWaitTest, AStartBehindABusyHistoryQueueLeavesTheMainThreadFreeAndStillUsesThePreferredWords) {
  storage::HistoryPreferences(*identity).setHistoryEnabled(GetParam().historyEnabled);
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(addManualCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
  engineHears(QStringLiteral("the cluster is up"));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));

  // Work on the store's queue that takes its time, as an export does.
  std::atomic<bool> holding = false;
  std::atomic<bool> released = false;
  app->history().post([&](DictationHistoryAccess::OpenedStore) {
    holding = true;
    std::this_thread::sleep_for(queueHeldFor);
    released = true;
  });
  ASSERT_TRUE(waitUntil([&] { return holding.load(); }, longWaitMs));

  MainThreadWatchdog watchdog(20);
  watchdog.start();
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_TRUE(released) << "the recording began after the queue answered";
  EXPECT_LT(watchdog.longestGapMs(), mostGapBehindTheQueueMs) << "the main thread waited for the history queue";

  speak(spokenSentence());
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  const auto calls = speech->transcribeCalls();
  ASSERT_FALSE(calls.isEmpty());
  ASSERT_TRUE(calls.back().initialPrompt.has_value());
  EXPECT_TRUE(calls.back().initialPrompt->contains(QStringLiteral("Kubernetes"))) << qPrintable(*calls.back().initialPrompt);
}

INSTANTIATE_TEST_SUITE_P(History, HistoryQueueWaitTest,
                         ::testing::Values(HistoryCase{"kept", true}, HistoryCase{"off", false}),
                         [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellumar::app::assembled
