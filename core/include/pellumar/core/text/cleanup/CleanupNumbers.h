#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace pellumar::EnglishCleanupRules {

struct TwoDigit {
  int value = 0;
  qsizetype used = 0;
};

// The two-digit number spoken at the start of the cores («thirty five», "twelve", «oh five»).
std::optional<TwoDigit> twoDigit(const QStringList& cores);

// Whether the word at `position` is a counted noun, so that «five thirty people» is a count.
bool isCountContinuation(const QStringList& words, qsizetype position);

// Spoken years after a year word («in nineteen ninety five» gives «in 1995») and clock times after
// a time word («at five thirty» gives «at 5:30») written in digits. After a word that leads both
// ("until", "from", "around"), a spoken hour with minutes is a time («until 12:15»).
QStringList numbers(const QStringList& words);

// One sentence with a comma or colon after an opening interjection and its final mark.
QStringList punctuate(const QStringList& sentence);

}  // namespace pellumar::EnglishCleanupRules
