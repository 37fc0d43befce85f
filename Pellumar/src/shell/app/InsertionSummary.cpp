/*
 * Turns a word count and a duration in seconds into words per minute, and counts a text's words by
 * Unicode word boundaries.
 */
#include "shell/app/InsertionSummary.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>
#include <cmath>

namespace pellumar::app {

std::optional<InsertionSummary> InsertionSummary::of(int words, double durationSeconds) {
  // NaN passes a plain <= 0 test, so finiteness is checked separately.
  if (words < 1 || !std::isfinite(durationSeconds) || durationSeconds <= 0) return std::nullopt;
  const double wpm = std::round(static_cast<double>(words) * 60.0 / durationSeconds);
  // A huge rate from a tiny duration must not overflow the integer it is shown as.
  const double bounded = std::min(wpm, static_cast<double>(std::numeric_limits<int>::max()));
  // One word in 300 seconds rounds to 0 and is raised to 1.
  return InsertionSummary{words, std::max(1, static_cast<int>(bounded))};
}

int InsertionSummary::countWords(const QString& text) {
  int count = 0;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
  qsizetype start = 0;
  for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
    const QStringView piece = QStringView(text).mid(start, end - start);
    // Spaces and punctuation are pieces too: "Hi, you" gives four, of which two count.
    if (std::any_of(piece.begin(), piece.end(), [](QChar c) { return c.isLetterOrNumber(); })) ++count;
    start = end;
  }
  return count;
}

}  // namespace pellumar::app
