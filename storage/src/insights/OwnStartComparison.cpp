#include "insights/InsightDays.h"
#include "insights/InsightsReportSteps.h"

namespace pellumar::storage::InsightsReportSteps {

std::optional<InsightsComparison> ownStartComparison(const std::vector<DatedEvent>& events, qint64 firstDay,
                                                     qint64 today, qint64 now, const InsightCalendar& calendar) {
  // The first day and today both count.
  const qint64 length = calendar.daysBetween(firstDay, today).value_or(0) + 1;
  if (length < 2) return std::nullopt;
  const qint64 half = length / 2;
  const auto recentStart = InsightDays::step(calendar, today, static_cast<int>(1 - half));
  if (!recentStart) return std::nullopt;
  // The same time of day as now, on the last day of the first half.
  const auto earlyEnd = calendar.addingDays(now, static_cast<int>(half - length));
  if (!earlyEnd) return std::nullopt;
  InsightsComparison comparison;
  comparison.dayCount = half;
  comparison.kind = InsightsComparison::Kind::ownStart;
  for (const DatedEvent& dated : events) {
    if (dated.start >= *recentStart && dated.start < now) {
      comparison.current.add(*dated.event);
    } else if (dated.start >= firstDay && dated.start < *earlyEnd) {
      comparison.previous.add(*dated.event);
    }
  }
  return comparison;
}

}  // namespace pellumar::storage::InsightsReportSteps
