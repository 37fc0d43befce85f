#pragma once

#include <QLocale>
#include <QTimeZone>
#include <QString>
#include <optional>
#include <vector>

#include "screens/insightspage/InsightsUsageChart.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The texts of the usage chart card: the charted metric, the average line, the dates under the
// plot, each bucket's tooltip and the chart's spoken summary. Pure.
namespace InsightsUsageCard {

// The metric strip offers words, time and dictations: fixes chart as words.
storage::InsightsMetric chartMetric(storage::InsightsMetric stored);

// The bucket values of the metric, oldest first.
InsightsUsageChart::Values values(const storage::InsightsReport& report, storage::InsightsMetric metric);

// "Avg 120 words per day", "Avg 45 min per week", … ; none without a present value.
std::optional<QString> averageLine(const storage::InsightsReport& report, storage::InsightsMetric metric,
                                   const QLocale& locale);

// The dates below are the days of `zone`, the zone the report counted its days in: a bucket starts
// at that zone's midnight, which is the day before in UTC east of Greenwich.
// "Mar 5"; for months "Mar", or "Mar 2025" for the first label and the first of each year.
QString axisDate(const storage::InsightsBucket& bucket, const storage::InsightsBucket* previous,
                 storage::InsightsBucketSize size, const QTimeZone& zone, const QLocale& locale);
// "Wed, Mar 5", "Mar 3 – Mar 9", "March 2025".
QString tooltipDate(const storage::InsightsBucket& bucket, storage::InsightsBucketSize size, const QTimeZone& zone,
                    const QLocale& locale);
// "Wed, Mar 5 · 120 words", the value in bold when `styled`; "Unavailable" without a value.
QString tooltip(const storage::InsightsBucket& bucket, std::optional<double> value, storage::InsightsMetric metric,
                storage::InsightsBucketSize size, const QTimeZone& zone, const QLocale& locale, bool styled);
// "Words per day".
QString accessibleLabel(storage::InsightsMetric metric, storage::InsightsBucketSize size);
QString spokenSummary(const storage::InsightsReport& report, storage::InsightsMetric metric, const QTimeZone& zone,
                      const QLocale& locale);

}  // namespace InsightsUsageCard

}  // namespace pellumar::app
