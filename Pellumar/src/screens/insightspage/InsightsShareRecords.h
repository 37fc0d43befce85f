#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "pellumar/storage/insights/InsightsReport.h"
#include "screens/sharecard/ShareCardRecords.h"
#include "screens/sharecard/ShareHighlightCard.h"

namespace pellumar::app {

// What the Insights page hands the share sheet: the card's records worked out from the report on
// screen, each time the sheet is built. Pure; main thread like the page.
namespace InsightsShareRecords {

ShareCardSummary shareSummary(const storage::InsightsReport& report);
// Its dates are the days of `zone`, the zone the report counted its days in.
ShareCardDetails shareDetails(const storage::InsightsReport& report, const QTimeZone& zone,
                              const QLocale& locale = QLocale());
// "Mar 3 – Mar 9", or "Since Mar 2025" for all time; none without periods.
std::optional<QString> shareDateSpan(const storage::InsightsReport& report, const QTimeZone& zone,
                                     const QLocale& locale = QLocale());
ShareCardChartData shareChartData(const storage::InsightsReport& report);
// (current − previous) ÷ previous × 100, rounded half away from zero; none below 1 earlier word,
// or when not finite or of magnitude 1,000,000 or more.
std::optional<qint64> wordsChangePercent(qint64 current, qint64 previous);

// What the card is drawn with in the running application: the product logo from the brand
// artwork, today and the current locale. The applications' icons are the sheet's to add, from
// the icon cache.
ShareCardSurroundings cardSurroundings();

}  // namespace InsightsShareRecords

}  // namespace pellumar::app
