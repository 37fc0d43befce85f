/*
 * Builds the fixed records that the card's tests share: a chart from a plain list of counts, and
 * one week's details with its matching summary. Each call returns a fresh value, so a test can
 * change its copy without touching another's.
 */
#pragma once

#include <QDateTime>
#include <QLocale>
#include <initializer_list>
#include <optional>

#include "screens/sharecard/ShareCardRecords.h"

// Small records the card's tests build on.
namespace pellumar::app::sharecardtest {

// Fixed so that separators, decimal signs and dates in expected texts don't depend on the
// machine's locale.
inline const QLocale english(QLocale::English, QLocale::UnitedStates);

// Daily periods from 1 March 2026, one per count (none for a gap).
inline ShareCardChartData dailyChart(std::initializer_list<std::optional<qint64>> counts) {
  ShareCardChartData chart;
  QDateTime day(QDate(2026, 3, 1), QTime(0, 0));
  for (const auto& count : counts) {
    chart.points.push_back({day, day, count});
    // The day moves on for a gap too, so a missing count still takes up its date.
    day = day.addDays(1);
  }
  return chart;
}

inline ShareCardDetails weekDetails() {
  ShareCardDetails details;
  details.rangeTitle = QStringLiteral("Last 7 days");
  details.dateSpan = QStringLiteral("Mar 3 \u2013 Mar 9");
  details.longestStreakDays = 10;
  details.dictationCount = 1234;
  details.wordsPerMinuteAvailable = true;
  details.wordsChangePercent = 18;
  details.comparisonLabel = QStringLiteral("previous 7 days");
  details.topApps = {{QStringLiteral("com.apple.mail"), QStringLiteral("Mail"), 5200},
                     {QStringLiteral("com.apple.Notes"), QStringLiteral("Notes"), 2600},
                     {QStringLiteral("com.apple.dt.Xcode"), QStringLiteral("Xcode"), 1900},
                     {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 1200},
                     {QStringLiteral("com.tinyspeck.slack"), QStringLiteral("Slack"), 0}};
  // The six known counts add up to 12,345, the word total of `weekSummary`; change both together.
  details.chart = dailyChart({1800, 2400, std::nullopt, 1500, 3100, 2200, 1345});
  return details;
}

// Words, words per minute, day streak and distinct apps, in that order. Seven apps against the
// five listed in `weekDetails` leave two for the line of others.
inline ShareCardSummary weekSummary() { return ShareCardSummary(12345, 152, 4, 7); }

}  // namespace pellumar::app::sharecardtest
