/*
 * Checks how runs of active days are counted, given a set of day starts, the start of today and a
 * calendar. Each expected pair holds the run that is still going, then the longest run. The
 * helpers build day starts from a number of days back, so each row reads as a pattern of days.
 */
#include <gtest/gtest.h>

#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

#include "support/InsightTimeZones.h"

namespace pellumar::storage {
namespace {

using testing::newYork;
// Today is Tuesday 12 March 2024, two days after the clocks went forward: the days counted back
// cross the 23-hour day.
const QDate today(2024, 3, 12);

// Stepping the date instead of subtracting 24 hours keeps each result at a local midnight across
// the clock change.
QDateTime day(int back) { return QDateTime(today.addDays(-back), QTime(0, 0), newYork); }

// A negative number is a day to come: -1 gives 13 March.
std::set<QDateTime> days(std::initializer_list<int> back) {
  std::set<QDateTime> result;
  for (const int b : back) result.insert(day(b));
  return result;
}

TEST(ActivityStreaksTest, TheRuleOverDaysCountedBackFromToday) {
  const InsightCalendar calendar(newYork);
  struct Case {
    const char* what;
    std::set<QDateTime> active;
    LocalInsightsSnapshot::Streaks expected;
  } cases[] = {
      {"no active days", {}, {0, 0}},
      {"only today", days({0}), {1, 1}},
      {"only yesterday", days({1}), {1, 1}},
      {"today, yesterday and three days ago", days({0, 1, 3}), {2, 2}},
      {"two and three days ago", days({2, 3}), {0, 2}},
      {"yesterday and the four days before", days({1, 2, 3, 4, 5}), {5, 5}},
      {"and today as well", days({0, 1, 2, 3, 4, 5}), {6, 6}},
      {"a day after today", days({-1, 0, 1}), {2, 3}},
      {"ten days a month ago and the last three", days({30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 0, 1, 2}), {3, 10}},
  };
  for (const Case& c : cases) {
    // A run ending yesterday still counts as going, but one ending two days ago gives 0.
    EXPECT_EQ(LocalInsightsSnapshot::streaks(c.active, day(0), calendar), c.expected) << c.what;
  }
}

TEST(ActivityStreaksTest, AnInstantThatIsNoDayStartMatchesOnlyOneCalendarDayAway) {
  const InsightCalendar calendar(newYork);
  const QDateTime noon = QDateTime(today, QTime(12, 0), newYork);
  EXPECT_EQ(LocalInsightsSnapshot::streaks({noon, noon.addDays(-1)}, noon, calendar),
            (LocalInsightsSnapshot::Streaks{2, 2}));
  // Today's noon is neither the midnight asked about nor one calendar day after yesterday's
  // midnight, so only yesterday counts.
  EXPECT_EQ(LocalInsightsSnapshot::streaks({noon, day(1)}, day(0), calendar), (LocalInsightsSnapshot::Streaks{1, 1}));
}

// São Paulo's 4 November 2018 began at 01:00: a run through it is not broken.
TEST(ActivityStreaksTest, ARunThroughADayWithoutMidnightStaysUnbroken) {
  const QTimeZone saoPaulo("America/Sao_Paulo");
  const InsightCalendar calendar(saoPaulo);
  const QDateTime skipped(QDate(2018, 11, 4), QTime(1, 0), saoPaulo);
  const QDateTime before(QDate(2018, 11, 3), QTime(0, 0), saoPaulo);
  const QDateTime after(QDate(2018, 11, 5), QTime(0, 0), saoPaulo);
  // Going back a day from 01:00 on the 4th at the same time of day gives 01:00 on the 3rd, not the
  // midnight in the set.
  EXPECT_EQ(LocalInsightsSnapshot::streaks({before, skipped, after}, after, calendar),
            (LocalInsightsSnapshot::Streaks{3, 3}));
}

}  // namespace
}  // namespace pellumar::storage
