#include <gtest/gtest.h>

#include <vector>

#include "dictation/support/DictationTestDoubles.h"
#include <QFile>
#include <sqlite3.h>

#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "shell/TodayUsageCount.h"

namespace pellumar::app {
namespace {

using Line = std::optional<QString>;
Line line(const char* text) { return QString::fromUtf8(text); }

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
  std::vector<Line> shown;
  TodayUsageCount::Services services(std::function<void(const Line&)> show) {
    TodayUsageCount::Services made{history};
    made.now = [this] { return now; };
    made.show = std::move(show);
    return made;
  }
  TodayUsageCount count{services([this](const Line& summary) { shown.push_back(summary); })};
};

TEST_F(TodayUsageCountTest, ItIsCountedWhenTheHistoryChangesNotWhenTheMenuOpens) {
  count.menuWillOpen();
  EXPECT_TRUE(shown.empty()) << "nothing to count before the store is open";

  openStore();
  storeDictation(now.addSecs(-3600), 3);
  storeDictation(now.addDays(-1), 5);  // yesterday's does not count
  count.dictationsChanged();
  ASSERT_EQ(shown, std::vector<Line>{line("3 words today")});

  // Written behind the count's back: opening the menu again reads nothing.
  storeDictation(now.addSecs(-1800), 4);
  count.menuWillOpen();
  count.menuWillOpen();
  EXPECT_EQ(shown.size(), 1u);

  count.dictationsChanged();
  EXPECT_EQ(shown.back(), line("7 words today"));
}

TEST_F(TodayUsageCountTest, ANewDayIsCountedAfreshWhenTheMenuOpens) {
  openStore();
  storeDictation(now.addSecs(-3600), 3);
  count.dictationsChanged();
  ASSERT_EQ(shown.back(), line("3 words today"));

  now = now.addDays(1);
  count.menuWillOpen();
  EXPECT_EQ(shown.back(), line("No dictations today"));
  EXPECT_EQ(shown.size(), 2u);
}

// Stored, deleted, stored again across midnight: the count always says what today holds.
TEST_F(TodayUsageCountTest, TheCountStaysRightAcrossStoringDeletingAndTheDayTurning) {
  openStore();
  const QUuid first = storeDictation(now.addSecs(-600), 2);
  count.dictationsChanged();
  storeDictation(now.addSecs(-300), 5);
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), line("7 words today"));

  ASSERT_TRUE(history.vault->discard(first));
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), line("5 words today"));

  // Just after midnight: yesterday's count is not today's, and the first of today adds to nothing.
  now = QDateTime(now.date().addDays(1), QTime(0, 5));
  count.menuWillOpen();
  EXPECT_EQ(shown.back(), line("No dictations today"));
  storeDictation(now.addSecs(-120), 3);
  count.dictationsChanged();
  EXPECT_EQ(shown.back(), line("3 words today"));
}

// The tool tip shows the count without the menu ever opening: just after midnight it is counted
// afresh by itself, and once more the night after.
TEST_F(TodayUsageCountTest, ItIsCountedAfreshJustAfterMidnightWithoutTheMenu) {
  auto timer = std::make_unique<platform::FakeOneShotTimer>();
  platform::FakeOneShotTimer& dayTurn = *timer;
  std::vector<Line> tip;
  TodayUsageCount counted(services([&](const Line& summary) { tip.push_back(summary); }), std::move(timer));
  now = QDateTime(QDate(2026, 3, 2), QTime(23, 50));
  openStore();
  storeDictation(now.addSecs(-300), 4);
  counted.dictationsChanged();
  ASSERT_EQ(tip.back(), line("4 words today"));

  const double untilMidnight = now.secsTo(QDateTime(QDate(2026, 3, 3), QTime(0, 0)));
  now = now.addSecs(qint64(untilMidnight) - 1);
  dayTurn.advance(untilMidnight - 1);
  EXPECT_EQ(tip.size(), 1u) << "counted again before the day turned";
  now = now.addSecs(2);
  dayTurn.advance(2);
  ASSERT_EQ(tip.size(), 2u);
  EXPECT_EQ(tip.back(), line("No dictations today"));
  EXPECT_TRUE(dayTurn.isArmed()) << "the next midnight is not watched";
}

// A history that cannot be read is not a day without dictations: the line goes, and comes back
// with the next read that works.
TEST_F(TodayUsageCountTest, AFailedReadShowsNoLineRatherThanNoDictations) {
  openStore();
  storeDictation(now.addSecs(-3600), 3);
  count.dictationsChanged();
  ASSERT_EQ(shown.back(), line("3 words today"));

  const auto execute = [this](const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(history.vault->databasePath()).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  };
  execute("ALTER TABLE usage_metrics RENAME TO usage_metrics_away;");
  count.dictationsChanged();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown.back(), std::nullopt) << "shown: " << shown.back().value_or(QString()).toStdString();

  execute("ALTER TABLE usage_metrics_away RENAME TO usage_metrics;");
  count.menuWillOpen();
  EXPECT_EQ(shown.back(), line("3 words today")) << "a failed day is read again when the menu opens";
}

}  // namespace
}  // namespace pellumar::app
