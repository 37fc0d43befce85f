/*
 * Checks how HistoryBookkeeping works through finished dictations: one at a time, in the order of
 * the finish calls, with archiving first and the usage counts after it. The first test withholds
 * the callback that ends archiving, so it decides when each run may go on. The second finishes a
 * record that has already been discarded. Both put logging or counting lambdas in the hooks and
 * call settle to let queued work proceed before they look.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "completion/support/CompletionRig.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;

TEST(HistoryBookkeepingTest, ThreeBookkeepingsRunOneAfterTheOtherInTheOrderTheyFinished) {
  CompletionRig rig;
  std::vector<QString> events;
  // Callbacks parked here keep their run open until the test calls them.
  std::vector<std::function<void()>> archiving;
  HistoryBookkeeping::Hooks hooks;
  hooks.archiveRecordingIfEnabled = [&](const QUuid& id, std::function<void()> done) {
    // The audio history copies the recording, so it must still be there when archiving starts.
    EXPECT_TRUE(QFileInfo::exists(rig.vault().recoveryAudioPath(id))) << "the recording went before it was archived";
    events.push_back(QStringLiteral("archive ") + id.toString());
    archiving.push_back(std::move(done));
  };
  // front() needs a non-empty list, which holds because each finish in this test passes one usage.
  hooks.recordCorrectionUsage = [&](storage::DictationVault&, const std::vector<CorrectionUsage>& usages) {
    events.push_back(QStringLiteral("rules ") + usages.front().ruleID.toString());
  };
  hooks.recordDictionaryUsage = [&](storage::DictationVault&, const QString& text) {
    events.push_back(QStringLiteral("words ") + text);
  };
  // Every recording here clears: nothing is marked failed.
  pellumar::testing::setInert(hooks.retainsFailedAudio, hooks.now, hooks.scheduleRecoveryExpiry,
                              hooks.dictationDataChanged);
  HistoryBookkeeping bookkeeping(rig.base.history, hooks);
  std::vector<QUuid> ids;
  std::vector<QUuid> rules;
  // All three are finished before any archiving is released, so a run that failed to wait would
  // show up as an extra entry in archiving.
  for (int i = 0; i < 3; ++i) {
    const QUuid id = rig.beginRecord();
    ASSERT_TRUE(rig.vault().storeTranscript(id, QStringLiteral("raw"), QStringLiteral("final %1").arg(i),
                                            rig.base.clock.now(), 0, false, 1));
    ids.push_back(id);
    rules.push_back(QUuid::createUuid());
    bookkeeping.finish(id, {CorrectionUsage{rules.back(), 1}},
                       QStringLiteral("final %1").arg(i));
  }
  // Held on to because running() returns nothing once the last run is over, while this handle can
  // still be asked whether it finished.
  const auto running = bookkeeping.running();
  ASSERT_TRUE(running);
  CompletionRig::settle();
  for (int i = 0; i < 3; ++i) {
    // One callback is parked at i = 0, two after the first release and three after the second.
    // More would mean a run that overlapped, fewer a run that stalled.
    ASSERT_EQ(archiving.size(), static_cast<size_t>(i + 1)) << "bookkeeping " << i << " started early or never";
    EXPECT_FALSE(running->isFinished());
    // Moved out before the call: the next run may push onto archiving, and a reallocation would
    // move the function while it is executing.
    auto done = std::move(archiving.back());
    done();
    CompletionRig::settle();
  }
  EXPECT_TRUE(running->isFinished());
  EXPECT_FALSE(bookkeeping.running());
  // A run has to complete archive, rules and words before the next one's archive, so interleaved
  // runs fail the comparison even if no step is lost.
  std::vector<QString> expected;
  for (int i = 0; i < 3; ++i) {
    expected.push_back(QStringLiteral("archive ") + ids[i].toString());
    expected.push_back(QStringLiteral("rules ") + rules[i].toString());
    expected.push_back(QStringLiteral("words final %1").arg(i));
  }
  EXPECT_EQ(events, expected);
  for (const QUuid& id : ids) {
    const auto record = rig.record(id);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->recoveryAudioPath) << "a finished dictation no longer counts as recoverable";
    // Nothing refers to the plain recording any more; left on disk it would outlive every purge.
    EXPECT_FALSE(QFileInfo::exists(rig.vault().recoveryAudioPath(id))) << "the plain recording was left behind";
    EXPECT_EQ(record->status, storage::DictationStatus::ready);
  }
}

TEST(HistoryBookkeepingTest, ARecordDeletedMeanwhileStillCountsItsUsageAndReArmsTheExpiry) {
  CompletionRig rig;
  int expiries = 0;
  int dataChanges = 0;
  int counted = 0;
  HistoryBookkeeping::Hooks hooks;
  hooks.scheduleRecoveryExpiry = [&] { ++expiries; };
  hooks.dictationDataChanged = [&] { ++dataChanges; };
  hooks.recordCorrectionUsage = [&](storage::DictationVault&, const std::vector<CorrectionUsage>&) {
    ++counted;
  };
  hooks.recordDictionaryUsage = [&](storage::DictationVault&, const QString&) {
    ++counted;
  };
  // Calls done from inside the hook, so archiving may also end before the hook returns.
  hooks.archiveRecordingIfEnabled = [](const QUuid&, std::function<void()> done) { done(); };
  hooks.retainsFailedAudio = [] { return true; };
  hooks.now = [&rig] { return rig.base.clock.now(); };
  HistoryBookkeeping bookkeeping(rig.base.history, hooks);
  const QUuid id = rig.beginRecord();
  // Discarded before finish is called, so the bookkeeping finds no record from its first step on.
  ASSERT_TRUE(rig.vault().discard(id));
  // The list of corrections is empty, yet its hook still runs. Together with the dictionary hook
  // that makes counted 2.
  bookkeeping.finish(id, {}, QStringLiteral("gone"));
  CompletionRig::settle();
  EXPECT_EQ(expiries, 1);
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(counted, 2);
  EXPECT_FALSE(rig.record(id));
}

}  // namespace
}  // namespace pellumar::app
