#include <gtest/gtest.h>

#include <vector>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/app/shell/StatusItem.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "shell/TodayUsageCount.h"

namespace pellumar::app {
namespace {

class TodayUsageCountTest : public ::testing::Test {
 protected:
  // A dictation that was inserted, with `words` words, completed a minute after it began.
  QUuid storeDictation(const QDateTime& startedAt, int words) {
    storage::DictationVault& vault = *history.vault;
    const QUuid id = QUuid::createUuid();
    storage::DictationDraft draft{id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                                  std::nullopt, storage::DictationCategory::other, vault.recoveryAudioPath(id)};
    EXPECT_TRUE(vault.begin(draft));
    EXPECT_TRUE(vault.markTranscribing(id, 60));
    const QString text = QStringList(words, QStringLiteral("word")).join(u' ');
    EXPECT_TRUE(vault.storeTranscript(id, text, text, startedAt.addSecs(60), 0, false, 1));
    EXPECT_TRUE(vault.markInsertion(id, storage::DictationStatus::inserted));
    return id;
  }
  void openStore() {
    history.resolveVault([](auto opened) { ASSERT_TRUE(opened); });
  }

  testing::TemporaryHistoryAccess history;
  QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(15, 0));
  std::vector<QString> shown;
  TodayUsageCount count{{history, [this] { return now; }, [this](const QString& summary) { shown.push_back(summary); }}};
};

TEST_F(TodayUsageCountTest, ItIsCountedWhenTheHistoryChangesNotWhenTheMenuOpens) {
  count.menuWillOpen();
  EXPECT_TRUE(shown.empty()) << "nothing to count before the store is open";

  openStore();
  storeDictation(now.addSecs(-3600), 3);
  storeDictation(now.addDays(-1), 5);  // yesterday's does not count
  count.dictationsChanged();
  ASSERT_EQ(shown, std::vector<QString>{StatusItem::todayUsageSummary(1, 3)});

  // Written behind the count's back: opening the menu again reads nothing.
  storeDictation(now.addSecs(-1800), 4);
  count.menuWillOpen();
  count.menuWillOpen();
  EXPECT_EQ(shown.size(), 1u);

  count.dictationsChanged();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(2, 7));
}

TEST_F(TodayUsageCountTest, ANewDayIsCountedAfreshWhenTheMenuOpens) {
  openStore();
  storeDictation(now.addSecs(-3600), 3);
  count.dictationsChanged();
  ASSERT_EQ(shown.back(), StatusItem::todayUsageSummary(1, 3));

  now = now.addDays(1);
  count.menuWillOpen();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(0, 0));
  EXPECT_EQ(shown.size(), 2u);
}

// Stored, deleted, stored again across midnight: the count always says what today holds.
TEST_F(TodayUsageCountTest, TheCountStaysRightAcrossStoringDeletingAndTheDayTurning) {
  openStore();
  const QUuid first = storeDictation(now.addSecs(-600), 2);
  count.dictationsChanged();
  storeDictation(now.addSecs(-300), 5);
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(2, 7));

  ASSERT_TRUE(history.vault->discard(first));
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(1, 5));

  // Just after midnight: yesterday's count is not today's, and the first of today adds to nothing.
  now = QDateTime(now.date().addDays(1), QTime(0, 5));
  count.menuWillOpen();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(0, 0));
  storeDictation(now.addSecs(-120), 3);
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), StatusItem::todayUsageSummary(1, 3));
}

// The tool tip shows the count without the menu ever opening: just after midnight it is counted
// afresh by itself, and once more the night after.
TEST_F(TodayUsageCountTest, ItIsCountedAfreshJustAfterMidnightWithoutTheMenu) {
  auto timer = std::make_unique<platform::FakeOneShotTimer>();
  platform::FakeOneShotTimer& dayTurn = *timer;
  std::vector<QString> tip;
  TodayUsageCount counted({history, [this] { return now; }, [&](const QString& summary) { tip.push_back(summary); }},
                          std::move(timer));
  now = QDateTime(QDate(2026, 3, 2), QTime(23, 50));
  openStore();
  storeDictation(now.addSecs(-300), 4);
  counted.dictationsChanged();
  ASSERT_EQ(tip.back(), StatusItem::todayUsageSummary(1, 4));

  const double untilMidnight = now.secsTo(QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
  now = now.addSecs(qint64(untilMidnight) - 1);
  dayTurn.advance(untilMidnight - 1);
  EXPECT_EQ(tip.size(), 1u) << "counted again before the day turned";
  now = now.addSecs(2);
  dayTurn.advance(2);
  ASSERT_EQ(tip.size(), 2u);
  EXPECT_EQ(tip.back(), StatusItem::todayUsageSummary(0, 0));
  EXPECT_TRUE(dayTurn.isArmed()) << "the next midnight is not watched";
}

}  // namespace
}  // namespace pellumar::app
