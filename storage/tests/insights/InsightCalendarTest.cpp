/*
 * Tests the calendar arithmetic behind the insights: day steps, day starts, hours, weekdays and
 * months, all on milliseconds since the epoch in one time zone. Expected values come from Qt's own
 * date and time conversion, through a small helper or directly, so the calendar is checked against
 * an independent result. New York supplies days of 23 and 25 hours, São Paulo a day without a
 * midnight, and a bare offset a zone without a name.
 */
#include <gtest/gtest.h>

#include <QTimeZone>

#include "pellumar/storage/insights/InsightCalendar.h"

#include "support/InsightTimeZones.h"

namespace pellumar::storage {
namespace {

using testing::newYork;

// Turns wall-clock time in a zone into an instant, so the tables can be written in local time.
qint64 local(int year, int month, int day, int hour = 0, int minute = 0, const QTimeZone& zone = newYork) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), zone).toMSecsSinceEpoch();
}

constexpr qint64 hour = 3'600'000;

TEST(InsightCalendarTest, DayStepsAcrossTheClockChangesOfNewYorkAreWholeCalendarDays) {
  const InsightCalendar calendar(newYork);
  struct Case {
    const char* what;
    qint64 from;
    int days;
    qint64 expected;
    // The elapsed time is checked apart from the target, to show that a day step is not a fixed 24
    // hours. Noon on 4 November back to noon on the 3rd is 24 hours, since the clocks changed
    // earlier that morning, while midnight to midnight is 25.
    qint64 length;
  } cases[] = {
      {"into summer time", local(2024, 3, 9), 1, local(2024, 3, 10), 24 * hour},
      {"the short day", local(2024, 3, 10), 1, local(2024, 3, 11), 23 * hour},
      {"the long day", local(2024, 11, 3), 1, local(2024, 11, 4), 25 * hour},
      {"back over the long day", local(2024, 11, 4), -1, local(2024, 11, 3), 25 * hour},
      {"noon to noon after the change", local(2024, 11, 4, 12), -1, local(2024, 11, 3, 12), 24 * hour},
      {"a week over the short day", local(2024, 3, 7, 9, 30), 7, local(2024, 3, 14, 9, 30), (7 * 24 - 1) * hour},
      {"no clock change", local(2024, 6, 1, 18), 30, local(2024, 7, 1, 18), 30 * 24 * hour},
  };
  for (const Case& c : cases) {
    const auto moved = calendar.addingDays(c.from, c.days);
    // The result is optional and is dereferenced below, so a missing one must end the test here.
    ASSERT_TRUE(moved) << c.what;
    EXPECT_EQ(*moved, c.expected) << c.what;
    EXPECT_EQ(std::abs(*moved - c.from), c.length) << c.what;
  }
}

// The arithmetic short cut away from clock changes must agree with the calendar everywhere: every
// day of a year with two changes, starting from several hours of the day.
TEST(InsightCalendarTest, EveryDayOfAYearStartsAtItsLocalMidnight) {
  const InsightCalendar calendar(newYork);
  for (QDate date(2024, 1, 1); date.year() == 2024; date = date.addDays(1)) {
    const qint64 midnight = QDateTime(date, QTime(0, 0), newYork).toMSecsSinceEpoch();
    // Hours 0 to 3 surround both clock changes, and 23 lies at the far end of the day.
    for (const int h : {0, 1, 2, 3, 12, 23}) {
      const qint64 at = QDateTime(date, QTime(h, 59), newYork).toMSecsSinceEpoch();
      ASSERT_EQ(calendar.startOfDay(at), midnight) << date.toString(Qt::ISODate).toStdString() << " " << h;
      // The hour is read back from the instant instead of compared with h, because 02:59 on 10
      // March 2024 does not exist and Qt moves it to a time that does.
      ASSERT_EQ(calendar.hour(at), QDateTime::fromMSecsSinceEpoch(at, newYork).time().hour());
    }
    const qint64 nextMidnight = QDateTime(date.addDays(1), QTime(0, 0), newYork).toMSecsSinceEpoch();
    ASSERT_EQ(calendar.addingDays(midnight, 1), nextMidnight) << date.toString(Qt::ISODate).toStdString();
    ASSERT_EQ(calendar.addingDays(nextMidnight, -1), midnight);
  }
}

TEST(InsightCalendarTest, DaysBetweenCountWholeCalendarDays) {
  const InsightCalendar calendar(newYork);
  EXPECT_EQ(calendar.daysBetween(local(2024, 3, 1), local(2024, 3, 31)), 30);
  EXPECT_EQ(calendar.daysBetween(local(2024, 3, 31), local(2024, 3, 1)), -30);
  EXPECT_EQ(calendar.daysBetween(local(2024, 3, 10), local(2024, 3, 11)), 1) << "the 23-hour day is one day";
  // From noon to 11:00 the next day falls short of a whole calendar day, so it counts as none.
  EXPECT_EQ(calendar.daysBetween(local(2024, 3, 10, 12), local(2024, 3, 11, 11)), 0);
}

TEST(InsightCalendarTest, WeekdayAndMonth) {
  const InsightCalendar calendar(newYork);
  // Weekdays run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(calendar.weekday(local(2024, 3, 10, 12)), 1) << "a Sunday";
  EXPECT_EQ(calendar.weekday(local(2024, 3, 16, 23, 59)), 7) << "a Saturday";
  // A month's span ends at the first midnight of the next month, which for December lies in the
  // next year.
  EXPECT_EQ(calendar.month(local(2024, 3, 17, 8)), (InsightCalendar::Span{local(2024, 3, 1), local(2024, 4, 1)}));
  EXPECT_EQ(calendar.month(local(2024, 12, 31, 23)), (InsightCalendar::Span{local(2024, 12, 1), local(2025, 1, 1)}));
}

// São Paulo moved its clocks forward at midnight: 4 November 2018 began at 01:00.
TEST(InsightCalendarTest, ADayWhoseMidnightIsSkippedStartsAtTheChange) {
  const QTimeZone saoPaulo("America/Sao_Paulo");
  const InsightCalendar calendar(saoPaulo);
  const qint64 noon = local(2018, 11, 4, 12, 0, saoPaulo);
  const qint64 start = local(2018, 11, 4, 1, 0, saoPaulo);
  EXPECT_EQ(calendar.startOfDay(noon), start);
  EXPECT_EQ(calendar.hour(start), 1);
  // One millisecond before the day's start is still 3 November.
  EXPECT_EQ(calendar.startOfDay(start - 1), local(2018, 11, 3, 0, 0, saoPaulo));
}

TEST(InsightCalendarTest, AZoneUnknownByNameKeepsItsOffset) {
  const InsightCalendar calendar(QTimeZone(2 * 3600));
  // 01:30 UTC is 03:30 at two hours east, and that local day began at 22:00 UTC the evening
  // before.
  const qint64 at = QDateTime(QDate(2024, 5, 5), QTime(1, 30), Qt::UTC).toMSecsSinceEpoch();
  EXPECT_EQ(calendar.hour(at), 3);
  EXPECT_EQ(calendar.startOfDay(at), QDateTime(QDate(2024, 5, 4), QTime(22, 0), Qt::UTC).toMSecsSinceEpoch());
}

TEST(InsightCalendarTest, ACopyIsIndependentOfItsOriginal) {
  InsightCalendar original(newYork);
  InsightCalendar copy(original);
  original = InsightCalendar(QTimeZone::utc());
  EXPECT_EQ(copy.startOfDay(local(2024, 7, 4, 12)), local(2024, 7, 4));
  // Noon in New York in July is 16:00 UTC, so the original did take on its new zone.
  EXPECT_EQ(original.hour(local(2024, 7, 4, 12)), 16);
}

}  // namespace
}  // namespace pellumar::storage
