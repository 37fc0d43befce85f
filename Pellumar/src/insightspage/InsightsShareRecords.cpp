/*
 * Answers with empty values whatever the arguments: default-constructed records for the summary,
 * details and chart data, and no value for the date span and the words change.
 */
#include "insightspage/InsightsShareRecords.h"

namespace pellumar::app::InsightsShareRecords {

ShareCardSummary shareSummary(const storage::InsightsReport&) { return {}; }
ShareCardDetails shareDetails(const storage::InsightsReport&, const QLocale&) { return {}; }
std::optional<QString> shareDateSpan(const storage::InsightsReport&, const QLocale&) { return std::nullopt; }
ShareCardChartData shareChartData(const storage::InsightsReport&) { return {}; }
std::optional<qint64> wordsChangePercent(qint64, qint64) { return std::nullopt; }

}  // namespace pellumar::app::InsightsShareRecords
