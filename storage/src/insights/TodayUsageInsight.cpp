/*
 * Words the day's counts as one short line, with its own text for no dictations and for a single
 * word.
 */
#include "pellumar/storage/insights/TodayUsageInsight.h"

namespace pellumar::storage {

const TodayUsageInsight TodayUsageInsight::empty{};

QString TodayUsageInsight::pillSummary() const {
  if (dictationCount < 1) return QStringLiteral("No dictations today");
  return QString::number(wordCount) + (wordCount == 1 ? QStringLiteral(" word today") : QStringLiteral(" words today"));
}

}  // namespace pellumar::storage
