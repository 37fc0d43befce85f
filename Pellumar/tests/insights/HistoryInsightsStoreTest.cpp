/*
 * Takes one finished dictation from a vault in a temporary folder to the data the insights show:
 * the record is written step by step, loaded back as an event with totals, and loaded again after
 * retention is switched on. Each answer is checked as soon as its call returns, so the callbacks
 * must run before that, with no event loop.
 */
#include <gtest/gtest.h>

#include "dictation/support/DictationTestDoubles.h"
#include "screens/insights/HistoryInsightsStore.h"

namespace pellumar::app {
namespace {

// The store calls against a real history store in a temporary folder.
TEST(HistoryInsightsStore, LoadsEventsSnapshotAndTheSwitchInOneGoAndSetsTheSwitch) {
  testing::TemporaryHistoryAccess history;
  HistoryInsightsStore store(history);
  const QDateTime now = QDateTime::currentDateTime();
  // Opens the vault that is dereferenced next. The assertion sits in the lambda, so its failure
  // ends only the lambda.
  history.resolveVault([](auto opened) { ASSERT_TRUE(opened); });
  storage::DictationVault& vault = *history.vault;
  const QUuid id = QUuid::createUuid();
  const QDateTime startedAt = now.addSecs(-600);
  ASSERT_TRUE(vault.begin({id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                           std::nullopt, storage::DictationCategory::notes, vault.recoveryAudioPath(id)}));
  ASSERT_TRUE(vault.markTranscribing(id, 60));
  ASSERT_TRUE(vault.storeTranscript(id, QStringLiteral("four words right here"), QStringLiteral("four words right here"),
                                    startedAt.addSecs(30), 0, false, 1));
  ASSERT_TRUE(vault.markInsertion(id, storage::DictationStatus::inserted));

  std::optional<Expected<InsightsStore::Loaded, QString>> first;
  store.load(now, storage::InsightCalendar(now.timeZone()), [&](auto answer) { first = std::move(answer); });
  ASSERT_TRUE(first && *first);
  ASSERT_EQ((*first)->events.size(), 1u);
  // The stored text "four words right here" has four words, and as the only record it also makes
  // up the whole total.
  EXPECT_EQ((*first)->events[0].wordCount, 4);
  EXPECT_EQ((*first)->snapshot.totalWordCount, 4);
  EXPECT_FALSE((*first)->retainedUsageEnabled);

  std::optional<Status<QString>> set;
  store.setRetention(true, now, [&](Status<QString> answer) { set = answer; });
  ASSERT_TRUE(set && *set);
  std::optional<Expected<InsightsStore::Loaded, QString>> second;
  store.load(now, storage::InsightCalendar(now.timeZone()), [&](auto answer) { second = std::move(answer); });
  ASSERT_TRUE(second && *second);
  EXPECT_TRUE((*second)->retainedUsageEnabled);
}

}  // namespace
}  // namespace pellumar::app
