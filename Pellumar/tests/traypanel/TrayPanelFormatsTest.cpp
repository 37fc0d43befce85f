/*
 * Compares the panel's number, rate and date texts with tables of expected strings. Locale and
 * time zone are passed in with the calls, so the results do not hang on the machine's own
 * settings. Word counts and chart labels take an ICU locale, while time labels take a QLocale.
 * Time labels also take the current moment as an argument, which lets the tests place it right
 * beside midnight.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/traypanel/TrayPanelFormats.h"

namespace pellumar::app {
namespace {

namespace F = TrayPanelFormats;

const icu::Locale english("en_US");
const QLocale americanEnglish(QStringLiteral("en_US"));
const QTimeZone utc("UTC");

// The date and time are wall time in `zone`, which is UTC unless a test says otherwise.
QDateTime at(int year, int month, int day, int hour, int minute, const QTimeZone& zone = utc) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), zone);
}

// ICU writes a narrow no-break space before AM and PM in English; compare with a plain space.
QString plain(QString text) { return text.replace(QChar(0x202F), QLatin1Char(' ')); }

TEST(TrayPanelFormats, TheWeeksWordsInShortForm) {
  struct Case {
    qint64 words;
    const char* locale;
    QString written;
  };
  // The short form starts at 1000 and keeps at most one decimal: 1260 / 1000 = 1.26 becomes 1.3,
  // and 12000 drops the decimal altogether. Thousands of K are grouped, not moved to a larger
  // unit, and the decimal sign follows the locale.
  const Case cases[] = {
      {0, "en_US", QStringLiteral("0")},          {999, "en_US", QStringLiteral("999")},
      {1000, "en_US", QStringLiteral("1 K")},     {1260, "en_US", QStringLiteral("1.3 K")},
      {12000, "en_US", QStringLiteral("12 K")},   {1234567, "en_US", QStringLiteral("1,234.6 K")},
      {1260, "de_DE", QStringLiteral("1,3 K")},   {999, "de_DE", QStringLiteral("999")},
  };
  for (const Case& c : cases) EXPECT_EQ(F::weeklyWordCount(c.words, icu::Locale(c.locale)), c.written) << c.words << " " << c.locale;
}

TEST(TrayPanelFormats, TheSpeakingRate) {
  struct Case {
    double wordsPerMinute;
    QString written;
  };
  const double infinity = std::numeric_limits<double>::infinity();
  // Whether there is a rate is decided before rounding: 0.4 is positive and reads 0, but 0 itself
  // gives the dash. Halves round up. 2 to the power 63 is the first double too large for a signed
  // 64-bit integer, so it gets the dash as well.
  const Case cases[] = {
      {0.4, QStringLiteral("0 WPM")},
      {142.5, QStringLiteral("143 WPM")},
      {142.49, QStringLiteral("142 WPM")},
      {87, QStringLiteral("87 WPM")},
      {0, QStringLiteral("\u2014 WPM")},
      {-12, QStringLiteral("\u2014 WPM")},
      {infinity, QStringLiteral("\u2014 WPM")},
      {std::nan(""), QStringLiteral("\u2014 WPM")},
      {std::ldexp(1.0, 63), QStringLiteral("\u2014 WPM")},
  };
  for (const Case& c : cases) EXPECT_EQ(F::speed(c.wordsPerMinute), c.written) << c.wordsPerMinute;
}

TEST(TrayPanelFormats, TodayShowsTheTimeYesterdayTheWordAndOlderDaysTheDate) {
  struct Case {
    QDateTime startedAt;
    QDateTime now;
    QString written;
  };
  // Calendar days count, not hours passed: the first row spans almost 24 hours and is still today,
  // the second spans two minutes and is yesterday. The third and fourth rows cross New Year, where
  // yesterday must still be recognised.
  const Case cases[] = {
      {at(2026, 12, 16, 0, 1), at(2026, 12, 16, 23, 59), QStringLiteral("12:01 AM")},
      {at(2026, 12, 15, 23, 59), at(2026, 12, 16, 0, 1), QStringLiteral("Yesterday 11:59 PM")},
      {at(2026, 12, 31, 23, 59), at(2027, 1, 1, 0, 5), QStringLiteral("Yesterday 11:59 PM")},
      {at(2026, 12, 30, 9, 15), at(2027, 1, 1, 0, 5), QStringLiteral("Dec 30")},
      {at(2026, 3, 4, 9, 15), at(2026, 12, 16, 10, 0), QStringLiteral("Mar 4")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plain(F::timeLabel(c.startedAt, c.now, americanEnglish, utc)), c.written) << qPrintable(c.startedAt.toString());
}

TEST(TrayPanelFormats, TheTimeFollowsTheLocalesHourCycle) {
  const QDateTime lateYesterday = at(2026, 12, 15, 23, 59);
  const QDateTime now = at(2026, 12, 16, 0, 1);
  EXPECT_EQ(plain(F::timeLabel(lateYesterday, now, americanEnglish, utc)), QStringLiteral("Yesterday 11:59 PM"));
  // These locales use a 24-hour clock, so there is no AM or PM and no special space for plain() to
  // replace.
  EXPECT_EQ(F::timeLabel(lateYesterday, now, QLocale(QStringLiteral("en_GB")), utc), QStringLiteral("Yesterday 23:59"));
  EXPECT_EQ(F::timeLabel(at(2026, 12, 16, 9, 5), now, QLocale(QStringLiteral("de_DE")), utc), QStringLiteral("09:05"));
}

TEST(TrayPanelFormats, DaysAreTheUsersLocalDays) {
  const QTimeZone newYork("America/New_York");
  // 03:00 in UTC is still the evening before in New York.
  EXPECT_EQ(plain(F::timeLabel(at(2026, 12, 16, 3, 0), at(2026, 12, 16, 15, 0), americanEnglish, newYork)),
            QStringLiteral("Yesterday 10:00 PM"));
  EXPECT_EQ(plain(F::timeLabel(at(2026, 12, 16, 3, 0), at(2026, 12, 16, 15, 0), americanEnglish, utc)), QStringLiteral("3:00 AM"));
}

TEST(TrayPanelFormats, TheChartsDayLettersAndTooltips) {
  const QDate wednesday(2026, 12, 16);
  EXPECT_EQ(F::narrowWeekday(wednesday, english, utc), QStringLiteral("W"));
  EXPECT_EQ(F::dayTooltip(wednesday, 120, english, utc), QStringLiteral("Wednesday, Dec 16 \u00b7 120 Words"));
  // Unlike the weekly count, the tooltip neither shortens nor groups.
  EXPECT_EQ(F::dayTooltip(wednesday, 4321, english, utc), QStringLiteral("Wednesday, Dec 16 \u00b7 4321 Words"))
      << "the count without grouping";
  EXPECT_EQ(F::narrowWeekday(wednesday, icu::Locale("de_DE"), utc), QStringLiteral("M")) << "Mittwoch";
}

}  // namespace
}  // namespace pellumar::app
