#include <cmath>

#include "insights/InsightDays.h"
#include "insights/InsightsReportSteps.h"

namespace pellumar::storage::InsightsReportSteps {

namespace {

// Whether `candidate` takes the place of `chosen`: a larger figure, or an equal one that started
// strictly earlier; the first in the list keeps its place otherwise.
bool replaces(double candidate, qint64 candidateStart, double chosen, qint64 chosenStart) {
  return candidate > chosen || (candidate == chosen && candidateStart < chosenStart);
}

}  // namespace

InsightsRecords records(const std::vector<DatedEvent>& events, const TotalsByDay& totalsByDay) {
  InsightsRecords result;
  // The map runs from the earliest day, so a tie keeps the earlier day.
  for (const auto& [day, totals] : totalsByDay) {
    if (totals.words() > 0 && (!result.bestDay || totals.words() > result.bestDay->words)) {
      result.bestDay = InsightsRecords::Day{instant(day), totals.words()};
    }
  }
  const DatedEvent* longest = nullptr;
  const DatedEvent* fastest = nullptr;
  double fastestSpeed = 0;
  for (const DatedEvent& dated : events) {
    const DictationInsightEvent& event = *dated.event;
    // An unknown duration never makes a record.
    if (!(std::isfinite(event.durationSeconds) && event.durationSeconds > 0) || event.wordCount <= 0) continue;
    if (!longest || replaces(event.durationSeconds, dated.start, longest->event->durationSeconds, longest->start)) {
      longest = &dated;
    }
    if (event.durationSeconds < 10 || event.wordCount < 20) continue;
    const double speed = static_cast<double>(event.wordCount) * 60.0 / event.durationSeconds;
    if (!fastest || replaces(speed, dated.start, fastestSpeed, fastest->start)) {
      fastest = &dated;
      fastestSpeed = speed;
    }
  }
  if (longest) {
    result.longestDictation = InsightsRecords::Dictation{instant(longest->start), longest->event->durationSeconds,
                                                         longest->event->wordCount, longest->event->targetAppName};
  }
  if (fastest) result.fastestDictation = InsightsRecords::Speed{instant(fastest->start), fastestSpeed};
  return result;
}

std::optional<InsightsStanding> standing(qint64 words, qint64 start, qint64 span, std::optional<qint64> firstDay,
                                         const TotalsByDay& totalsByDay, const InsightCalendar& calendar) {
  if (words < 1 || !firstDay) return std::nullopt;
  qint64 windowEnd = start;
  qint64 beaten = 0;
  for (;;) {
    const auto windowStart = InsightDays::step(calendar, windowEnd, -static_cast<int>(span));
    // The window that holds the first day counts with the days it has.
    if (!windowStart || windowEnd <= *firstDay) break;
    qint64 windowWords = 0;
    std::optional<qint64> day = *windowStart;
    while (day && *day < windowEnd) {
      if (const auto found = totalsByDay.find(*day); found != totalsByDay.end()) windowWords += found->second.words();
      const auto next = InsightDays::step(calendar, *day, 1);
      day = next && *next > *day ? next : std::nullopt;
    }
    // A tie is not beaten: the walk ends there.
    if (windowWords >= words) {
      if (beaten > 0) return InsightsStanding::bestSinceDay(instant(*windowStart));
      return std::nullopt;
    }
    // A window without words is passed over.
    if (windowWords >= 1) beaten += 1;
    windowEnd = *windowStart;
  }
  if (beaten >= 2) return InsightsStanding::bestEverStanding();
  return std::nullopt;
}

}  // namespace pellumar::storage::InsightsReportSteps
