#pragma once

#include <map>
#include <optional>
#include <vector>

#include "insights/InsightInstants.h"
#include "pellumar/storage/insights/InsightsReport.h"

// The parts the insights report is calculated from. Instants are milliseconds since 1970; a day
// is the calendar's start of that day.
namespace pellumar::storage::InsightsReportSteps {

using TotalsByDay = std::map<qint64, InsightsTotals>;

// An event the report accepted, with its start and the day that holds it.
struct DatedEvent {
  const DictationInsightEvent* event = nullptr;
  qint64 start = 0;
  qint64 day = 0;
};

using InsightInstants::instant;

// The chart's bars over `days` (consecutive days, oldest first, ending today), oldest first.
std::vector<InsightsBucket> makeBuckets(const std::vector<qint64>& days, InsightsBucketSize size,
                                        const TotalsByDay& totalsByDay, const InsightCalendar& calendar, qint64 now,
                                        std::optional<qint64> coverageStart);

// The last half of the history's days up to now against its first half up to the same time of
// day; nothing while the history began today.
std::optional<InsightsComparison> ownStartComparison(const std::vector<DatedEvent>& events, qint64 firstDay,
                                                     qint64 today, qint64 now, const InsightCalendar& calendar);

InsightsRecords records(const std::vector<DatedEvent>& events, const TotalsByDay& totalsByDay);

// How `words` of the window that begins on `start` rank against the windows of `span` days
// before it.
std::optional<InsightsStanding> standing(qint64 words, qint64 start, qint64 span, std::optional<qint64> firstDay,
                                         const TotalsByDay& totalsByDay, const InsightCalendar& calendar);

}  // namespace pellumar::storage::InsightsReportSteps
