/*
 * Checks how the insights page writes numbers, durations, estimates and speeds as text. The tables
 * sit on the edges where a unit changes or a value rounds up, since a wrong order of rounding and
 * choosing the unit shows there first. Input that can't be given as a whole number comes back as
 * an empty optional from clock(), eta() and knownSpeed(), so the caller has to handle the missing
 * figure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screens/insightspage/InsightsFormats.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using testing::english;

// Rounding can carry into the next unit: 999999 to three digits is 1000K and must read "1M".
// Negative numbers are grouped but not shortened, and trailing zeros are dropped, so 12000 is
// "12K".
TEST(InsightsFormatsTest, CompactKeepsSmallNumbersWholeAndShortensLargeOnesToThreeDigitsAtMost) {
  const struct {
    qint64 value;
    const char* expected;
  } cases[] = {{0, "0"},          {999, "999"},       {-5000, "-5,000"},   {1000, "1K"},
               {1234, "1.23K"},   {12300, "12.3K"},   {12000, "12K"},      {12345, "12.3K"},
               {48000, "48K"},    {999999, "1M"},     {1234567, "1.23M"}};
  for (const auto& c : cases) EXPECT_EQ(InsightsFormats::compact(c.value, english), QString::fromUtf8(c.expected)) << c.value;
  // Another locale's own words and digits.
  EXPECT_EQ(InsightsFormats::compact(12300, QLocale(QLocale::German, QLocale::Germany)), QString::fromUtf8("12.300"));
  // A non-breaking space stands between number and unit; an ordinary space would fail the
  // comparison.
  EXPECT_EQ(InsightsFormats::compact(1234567, QLocale(QLocale::German, QLocale::Germany)),
            QString::fromUtf8("1,23\u00a0Mio."));
}

TEST(InsightsFormatsTest, SpokenDurationEtaAndClockRoundHalfAwayFromZeroAtTheirEdges) {
  const struct {
    double seconds;
    const char* spoken;
    const char* clock;
  } durations[] = {{0, "0 minutes saved", "0s"},          {29, "0 minutes saved", "29s"},
                   {30, "1 minutes saved", "30s"},        {59.4, "1 minutes saved", "59s"},
                   {59.5, "1 minutes saved", "1m 0s"},    {60, "1 minutes saved", "1m 0s"},
                   {125, "2 minutes saved", "2m 5s"},     {3540, "59 minutes saved", "59m 0s"},
                   {3570, "1 hours 0 minutes saved", "59m 30s"}, {3725, "1 hours 2 minutes saved", "62m 5s"},
                   {5400, "1 hours 30 minutes saved", "90m 0s"}};
  // The two forms round to different units. 3570 seconds are 59.5 minutes, which speak as 60 and
  // so as "1 hours 0 minutes", while the clock rounds to seconds and shows "59m 30s". Rounding
  // comes before the split, so 59.5 seconds are "1m 0s" and not "0m 60s". The clock has no hours:
  // 5400 seconds are "90m 0s".
  for (const auto& d : durations) {
    EXPECT_EQ(InsightsFormats::spokenDuration(d.seconds), QString::fromUtf8(d.spoken)) << d.seconds;
    EXPECT_EQ(InsightsFormats::clock(d.seconds), QString::fromUtf8(d.clock)) << d.seconds;
  }
  const struct {
    double days;
    const char* expected;
  } estimates[] = {{0.3, "about 1 days"},   {0, "about 1 days"},      {-2, "about 1 days"},
                   {13.6, "about 14 days"}, {14, "about 2 weeks"},    {59.9, "about 9 weeks"},
                   {60, "about 2 months"},  {100, "about 3 months"}};
  // The unit is chosen before rounding: 13.6 stays in days and reads 14, while 14 itself is 2
  // weeks. 59.9 / 7 = 8.6 gives 9 weeks, and 100 / 30 = 3.3 gives 3 months. The least estimate is
  // one day, also for zero and negative input.
  for (const auto& e : estimates) EXPECT_EQ(InsightsFormats::eta(e.days), QString::fromUtf8(e.expected)) << e.days;
  // A value that is not finite, or too large to count, is no figure rather than a made-up one.
  constexpr double inf = std::numeric_limits<double>::infinity();
  // 1e19 is finite but beyond the 64-bit limit of about 9.2e18, and converting such a double to an
  // integer is undefined behaviour in C++.
  for (const double value : {std::nan(""), inf, -inf, 1e19, -1e19}) {
    EXPECT_EQ(InsightsFormats::clock(value), std::nullopt) << value;
    EXPECT_EQ(InsightsFormats::eta(value), std::nullopt) << value;
  }
}

// The table pins both ends of each span: 4 to 10, 11 to 15 and 16 to 20. Whatever lies outside,
// including 0 and a negative hour, is late at night.
TEST(InsightsFormatsTest, PartOfDayClassifiesTheSecondHourOfTheBusiestPair) {
  const struct {
    int hour;
    const char* expected;
  } cases[] = {{3, "late at night"}, {4, "mornings"},  {6, "mornings"},       {10, "mornings"},
               {11, "afternoons"},   {15, "afternoons"}, {16, "evenings"},    {20, "evenings"},
               {21, "late at night"}, {23, "late at night"}, {0, "late at night"}, {-3, "late at night"}};
  for (const auto& c : cases) EXPECT_EQ(InsightsFormats::partOfDay(c.hour), QString::fromUtf8(c.expected)) << c.hour;
}

// Minutes are rounded before hours are split off, so 3570 seconds become 60 minutes and "1H 0M",
// never "0H 60M". From 600 minutes on the minutes are dropped: 37740 seconds are 10 hours 29
// minutes and show as "10H".
TEST(InsightsFormatsTest, DurationShowsMinutesThenHoursAndMinutesThenWholeHoursWithDimmedLetters) {
  const struct {
    double seconds;
    const char* expected;
  } cases[] = {{29, "0M"},       {30, "1M"},        {2700, "45M"},     {3570, "1H 0M"},
               {3900, "1H 5M"}, {35940, "9H 59M"}, {36000, "10H"},    {37740, "10H"}};
  for (const auto& c : cases)
    EXPECT_EQ(InsightsFormats::plainText(InsightsFormats::duration(c.seconds, english)), QString::fromUtf8(c.expected))
        << c.seconds;
  const InsightsFormats::Figure hoursAndMinutes = InsightsFormats::duration(3900, english);
  // Numbers and letters alternate as separate pieces, so the letters can be dimmed alone. In
  // figure() the space belongs to the number's piece.
  ASSERT_EQ(hoursAndMinutes.size(), 4u);
  EXPECT_FALSE(hoursAndMinutes[0].dimmed);
  EXPECT_TRUE(hoursAndMinutes[1].dimmed);
  EXPECT_FALSE(hoursAndMinutes[2].dimmed);
  EXPECT_TRUE(hoursAndMinutes[3].dimmed);
  EXPECT_EQ(InsightsFormats::figure(QStringLiteral("88"), QStringLiteral("WPM")),
            (InsightsFormats::Figure{{QStringLiteral("88 "), false}, {QStringLiteral("WPM"), true}}));
}

TEST(InsightsFormatsTest, SpeedIsKnownOnlyWhenItsRoundedValueIsAFiniteWholeNumberInRange) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(InsightsFormats::knownSpeed(87.5), 88);
  // A speed that rounds to 0 is still known, unlike a missing one. 9.3e18 is finite but just above
  // what a qint64 holds, so it is unknown.
  EXPECT_EQ(InsightsFormats::knownSpeed(0.2), 0);
  EXPECT_EQ(InsightsFormats::knownSpeed(std::nullopt), std::nullopt);
  EXPECT_EQ(InsightsFormats::knownSpeed(nan), std::nullopt);
  EXPECT_EQ(InsightsFormats::knownSpeed(inf), std::nullopt);
  EXPECT_EQ(InsightsFormats::knownSpeed(-3.0), std::nullopt);
  EXPECT_EQ(InsightsFormats::knownSpeed(9.3e18), std::nullopt);
}

}  // namespace
}  // namespace pellumar::app
