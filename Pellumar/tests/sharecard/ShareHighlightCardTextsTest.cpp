/*
 * Checks the words on the card and the choices behind them by calling the text functions directly,
 * with no card drawn. Most take a `ShareCardSummary` for the headline figures and a
 * `ShareCardDetails` for what surrounds them, so a test often varies one and holds the other
 * still. The locale is passed in with each call that formats numbers, dates or lists.
 */
#include <gtest/gtest.h>

#include "sharecard/ShareCardFixtures.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/sharecard/ShareHighlightCard.h"
#include "screens/sharecard/ShareHighlightCardTexts.h"

namespace pellumar::app {
namespace {

using namespace ShareHighlightCard;
using sharecardtest::english;
using sharecardtest::weekDetails;
using sharecardtest::weekSummary;

// The size follows the length of the text, separators included, not the size of the number. Up to
// 7 characters get 80, 8 or 9 get 68, and longer texts get 58. So 1,234,567 has 9 characters and
// gets 68, but the same number without separators has 7 and keeps 80.
TEST(ShareHighlightCardTextsTest, TheTotalShrinksByTheCharactersOfItsFormattedText) {
  QLocale ungrouped = english;
  ungrouped.setNumberOptions(QLocale::OmitGroupSeparator);
  const struct {
    qint64 words;
    QLocale locale;
    qreal size;
  } cases[] = {{123456, english, 80}, {1234567, english, 68}, {12345678, english, 58},
               {123456789, english, 58}, {1234567, ungrouped, 80}, {12345678, ungrouped, 68}};
  for (const auto& c : cases) {
    const QString text = total(ShareCardSummary(c.words, 0, 0, 0), c.locale);
    EXPECT_EQ(totalFont(text.size()).size, c.size) << text.toStdString();
  }
  // The second value is -3.5% of the size in each case: 80 × 0.035 = 2.8.
  EXPECT_EQ(totalFont(7), (TotalFont{80, -2.8}));
  EXPECT_EQ(totalFont(9), (TotalFont{68, -2.38}));
  EXPECT_EQ(totalFont(10), (TotalFont{58, -2.03}));
}

// The arrow carries the sign and the number is always the magnitude. No change counts as upward.
// Without a comparison label the text ends after the percent sign and its space.
TEST(ShareHighlightCardTextsTest, ChangePillNamesDirectionMagnitudeAndComparison) {
  const std::optional<QString> label = QStringLiteral("previous 7 days");
  EXPECT_EQ(changePillText(0, std::nullopt, english), QStringLiteral("\u25B2 0% "));
  EXPECT_EQ(changePillText(-12, label, english), QStringLiteral("\u25BC 12% vs previous 7 days"));
  EXPECT_EQ(changePillText(899900, label, english), QStringLiteral("\u25B2 899,900% vs previous 7 days"));
  // The magnitude of the lowest 64-bit number is one more than the highest signed one, so it can't
  // be had by negating the value in its own type.
  EXPECT_EQ(changePillText(std::numeric_limits<qint64>::min(), std::nullopt, english),
            QStringLiteral("\u25BC 9,223,372,036,854,775,808% "));
}

TEST(ShareHighlightCardTextsTest, SpeedStreakAndDictationDetails) {
  ShareCardDetails details;
  details.wordsPerMinuteAvailable = true;
  // The factor is the speed over 40 words per minute: 152 / 40 = 3.8 and 44 / 40 = 1.1. At 43 it
  // is 1.075, short of 1.1, and the text makes no comparison even though rounding would show 1.1.
  // A speed of 0 still shows as a figure when available, and only an unavailable one becomes a
  // dash.
  const struct {
    qint64 speed;
    bool available;
    const char* value;
    const char* detail;
  } speeds[] = {{152, true, "152", "3.8× faster than typing"},
                {44, true, "44", "1.1× faster than typing"},
                {43, true, "43", "Average speaking pace"},
                {0, true, "0", "Not enough timed dictation"},
                {0, false, "—", "Not enough timed dictation"}};
  for (const auto& s : speeds) {
    details.wordsPerMinuteAvailable = s.available;
    const auto figures = stats(ShareCardSummary(0, s.speed, 0, 0), details, english);
    EXPECT_EQ(figures[0].title, QStringLiteral("Speaking speed"));
    EXPECT_EQ(figures[0].value, QString::fromUtf8(s.value)) << s.speed;
    EXPECT_EQ(figures[0].unit, QStringLiteral("wpm"));
    EXPECT_EQ(figures[0].detail, QString::fromUtf8(s.detail)) << s.speed;
  }

  // Only exactly 1 takes the singular, so 0 reads "days". A streak equal to the longest is a
  // personal best, and so is one above it: 12 against a recorded 10 doesn't read "Best 10 days".
  const struct {
    qint64 streak, longest;
    const char* unit;
    const char* detail;
  } streaks[] = {{0, 0, "days", "Dictate today to start one"},
                 {1, 1, "day", "Personal best"},
                 {3, 10, "days", "Best 10 days"},
                 {12, 10, "days", "Personal best"}};
  for (const auto& s : streaks) {
    details.longestStreakDays = s.longest;
    const auto figures = stats(ShareCardSummary(0, 0, s.streak, 0), details, english);
    EXPECT_EQ(figures[1].title, QStringLiteral("Day streak"));
    EXPECT_EQ(figures[1].unit, QString::fromUtf8(s.unit)) << s.streak;
    EXPECT_EQ(figures[1].detail, QString::fromUtf8(s.detail)) << s.streak;
  }

  // The unit follows the summary's number of apps, while the line below it follows the dictation
  // count in the details; each has its own singular.
  details.dictationCount = 1;
  auto figures = stats(ShareCardSummary(0, 0, 0, 1), details, english);
  EXPECT_EQ(figures[2].title, QStringLiteral("Apps used"));
  EXPECT_EQ(figures[2].unit, QStringLiteral("app"));
  EXPECT_EQ(figures[2].detail, QStringLiteral("1 dictation"));
  details.dictationCount = 1234;
  figures = stats(ShareCardSummary(0, 0, 0, 6), details, english);
  EXPECT_EQ(figures[2].unit, QStringLiteral("apps"));
  EXPECT_EQ(figures[2].detail, QStringLiteral("1,234 dictations"));
}

// The hint depends on how many apps are listed and is gone from three on. The line of others is
// the distinct count less the apps shown, at most five: 7 listed and 7 distinct leave 2. A
// distinct count below the number shown, 4 against 5, gives no line rather than a negative number.
TEST(ShareHighlightCardTextsTest, ApplicationsPanelHintsAndTheLineOfOthers) {
  const ShareCardApp app{QStringLiteral("a"), QStringLiteral("A"), 10};
  const struct {
    std::size_t apps;
    qint64 distinct;
    std::optional<QString> hint;
    std::optional<QString> others;
  } cases[] = {{0, 0, QStringLiteral("Apps you dictate into will appear here."), std::nullopt},
               {2, 2, QStringLiteral("Your most used apps fill in as you dictate."), std::nullopt},
               {3, 3, std::nullopt, std::nullopt},
               {5, 6, std::nullopt, QStringLiteral("+ 1 more app")},
               {5, 7, std::nullopt, QStringLiteral("+ 2 more apps")},
               {7, 7, std::nullopt, QStringLiteral("+ 2 more apps")},
               {5, 4, std::nullopt, std::nullopt}};
  for (const auto& c : cases) {
    ShareCardDetails details;
    details.topApps.assign(c.apps, app);
    EXPECT_EQ(shownApps(details).size(), std::min<std::size_t>(c.apps, 5));
    EXPECT_EQ(appsHint(details), c.hint) << c.apps;
    EXPECT_EQ(otherAppsLine(ShareCardSummary(0, 0, 0, c.distinct), details, english), c.others) << c.apps << " " << c.distinct;
  }
  ShareCardDetails details;
  // The scale is the highest word count but at least 1, so a count divided by it stays finite with
  // no apps or with apps that have no words.
  EXPECT_EQ(meterScale(details), 1);
  details.topApps = {{QStringLiteral("a"), QStringLiteral("A"), 0}};
  EXPECT_EQ(meterScale(details), 1);
  details.topApps = {{QStringLiteral("a"), QStringLiteral("A"), 400}, app};
  EXPECT_EQ(meterScale(details), 400);
}

TEST(ShareHighlightCardTextsTest, RangeLineFooterDateAndSpokenSummary) {
  ShareCardDetails details = weekDetails();
  EXPECT_EQ(rangeLine(details), QStringLiteral("Last 7 days · Mar 3 \u2013 Mar 9"));
  // Without a date span the separator goes too, so the line doesn't end in a dangling dot.
  details.dateSpan.reset();
  EXPECT_EQ(rangeLine(details), QStringLiteral("Last 7 days"));
  EXPECT_EQ(footerDate(QDate(2026, 12, 14), english), QStringLiteral("Dec 14, 2026"));
  EXPECT_EQ(footerDate(QDate(2026, 12, 14), QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("14. Dez. 2026"));

  details.topApps.resize(3);
  // The spoken text leaves the total ungrouped, 12345, where the drawn card has 12,345. The app
  // names are joined as a list in the locale's manner, here with a comma before "and".
  EXPECT_EQ(shareHighlightCardSpokenSummary(ShareCardSummary(12345, 152, 4, 6), details, english),
            QStringLiteral("Pellumar highlights, Last 7 days: 12345 words, 152 words per minute, 4 day streak, 6 apps. "
                           "Most used: Mail, Notes, and Xcode."));
  // With nothing to report the sentence keeps its shape: the list of names is empty, and the
  // missing speed is put in words instead of as a dash or 0.
  details.topApps.clear();
  details.wordsPerMinuteAvailable = false;
  EXPECT_EQ(shareHighlightCardSpokenSummary(ShareCardSummary(0, 0, 0, 0), details, english),
            QStringLiteral("Pellumar highlights, Last 7 days: 0 words, Words per minute unavailable, 0 day streak, 0 apps. "
                           "Most used: ."));
  // At most the five shown names are spoken.
  details = weekDetails();
  // `weekDetails` already lists five apps, so this one is the first past the limit.
  details.topApps.push_back({QStringLiteral("x"), QStringLiteral("Sixth"), 1});
  EXPECT_FALSE(shareHighlightCardSpokenSummary(weekSummary(), details, english).contains(QStringLiteral("Sixth")));
}

}  // namespace
}  // namespace pellumar::app
