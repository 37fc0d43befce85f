/*
 * Writes the streak texts from two day counts alone, and both functions take a current run below
 * one day as no streak.
 */
#include "screens/insightspage/activity/InsightsStreakCard.h"

#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsStreakCard {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;
}  // namespace

QString title(qint64 currentDays) {
  if (currentDays < 1) return text("No streak yet");
  return fill("%lld-day streak", {QString::number(currentDays)});
}

QString subtitle(qint64 currentDays, qint64 longestDays) {
  const QString longest = fill("Longest %lld days", {QString::number(longestDays)});
  // Must come before the comparisons: 0 current and 0 longest days are equal and would be called
  // the best yet.
  if (currentDays < 1) return longest;
  // 6 days against a longest of 7 get this note; 5 against 7 get none.
  if (longestDays - currentDays == 1) return longest + QStringLiteral(" \u00b7 ") + text("1 to tie it");
  if (longestDays == currentDays) return longest + QStringLiteral(" \u00b7 ") + text("your best yet");
  return longest;
}

}  // namespace pellumar::app::InsightsStreakCard
