#pragma once

#include <QDateTime>
#include <QTimeZone>
#include <optional>
#include <vector>

#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app::testing {

// A month of steady use, up to `now`: a chart with a line to draw and every card with a figure.
inline storage::InsightsReport monthOfUse(const QDateTime& now) {
  std::vector<storage::DictationInsightEvent> events;
  for (int back = 29; back >= 0; --back) {
    storage::DictationInsightEvent e;
    e.startedAt = now.addDays(-back).addSecs(-3600);
    e.wordCount = 40 + (back * 37) % 120;
    e.durationSeconds = e.wordCount * 0.5;
    e.metricsVersion = 2;
    events.push_back(e);
  }
  return storage::InsightsReport::calculate(events, storage::InsightsRange::month, now,
                                            storage::InsightCalendar(QTimeZone::utc()), std::nullopt);
}

}  // namespace pellumar::app::testing
