#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The "Next milestone" card: the all-time word count on its way to the next round number of a
// fixed ladder (then every 5 million past the last rung), the rungs about it as chips, and when
// the next one will be reached at the recent pace. Pure.
namespace InsightsMilestoneCard {

inline constexpr std::array<qint64, 14> milestones = {1'000,     5'000,     10'000,    25'000,    50'000,
                                                      100'000,   250'000,   500'000,   1'000'000, 1'500'000,
                                                      2'000'000, 3'000'000, 5'000'000, 10'000'000};
inline constexpr qint64 stepPastLadder = 5'000'000;

// The first rung above `words`; from the last rung on, the next multiple of 5 million above it.
qint64 next(qint64 words);

struct Chip {
  qint64 value = 0;
  QString label;
  bool reached = false;
  friend bool operator==(const Chip&, const Chip&) = default;
};
// The last three rungs reached, then the first two ahead.
std::vector<Chip> chips(qint64 words, const QLocale& locale);

// The days to the next milestone at `wordsPerDay`; none without a pace (not above 0) or when
// the estimate is not a finite number.
std::optional<double> daysToGo(qint64 remaining, double wordsPerDay);

// A word count as the ladder writes it: the locale's compact name at its own precision, for
// every count ("25K", "1.5M", "500").
QString label(qint64 words, const QLocale& locale);

// The ring's figure: a share as a whole percentage in the locale's percent format ("42%",
// "42 %"), not held to 100.
QString percent(double share, const QLocale& locale);

struct Card {
  QString subtitle;   // "All time · %@ words"
  double progress = 0;
  QString progressText;
  QString target;     // "%@ words"
  QString toGo;       // "%@ to go · %@ at your pace", or "%@ to go"
  std::vector<Chip> chips;
};
Card card(const storage::InsightsReport& report, const QLocale& locale);

}  // namespace InsightsMilestoneCard

}  // namespace pellumar::app
