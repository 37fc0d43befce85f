#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar::storage {

// The span the Insights page reports on: the last 7, 30 or 90 calendar days counting today, or
// the whole history. Its raw name is stored as the chosen range and is also its id.
enum class InsightsRange { week, month, quarter, allTime };

namespace InsightsRanges {
inline constexpr std::array<InsightsRange, 4> allCases{InsightsRange::week, InsightsRange::month,
                                                       InsightsRange::quarter, InsightsRange::allTime};
}  // namespace InsightsRanges

QString toString(InsightsRange range);
// Nothing for a name that is no range.
std::optional<InsightsRange> insightsRangeFromString(const QString& rawValue);
// "7D", "30D" and "90D" are the same in every language; "All time" is translated.
QString label(InsightsRange range);
// 7, 30 or 90; nothing for all time.
std::optional<qint64> dayCount(InsightsRange range);

// The figure the usage chart shows.
enum class InsightsMetric { words, minutes, sessions, fixes };

namespace InsightsMetrics {
inline constexpr std::array<InsightsMetric, 4> allCases{InsightsMetric::words, InsightsMetric::minutes,
                                                        InsightsMetric::sessions, InsightsMetric::fixes};
}  // namespace InsightsMetrics

QString toString(InsightsMetric metric);
std::optional<InsightsMetric> insightsMetricFromString(const QString& rawValue);
// Translated: "Words", "Minutes", "Sessions", "Fixes".
QString title(InsightsMetric metric);
// The same in every language: "words", "min", "dictations", "fixes".
QString unit(InsightsMetric metric);

// How wide each bar of the usage chart is.
enum class InsightsBucketSize { day, week, month };

}  // namespace pellumar::storage
