#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "screens/insightspage/InsightsDeltaPill.h"
#include "screens/insightspage/InsightsRecap.h"
#include "screens/insightspage/InsightsSparkline.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The "Fixes per 100 words" card of the selected range: the rate, its change (a rise is bad),
// its trend by bucket, and what the rate counts. Pure.
namespace InsightsFixesCard {

struct Card {
  // One fractional digit in the locale, or an em dash when no fixes were counted.
  QString figure;
  // Shown only for a change that is not exactly 0 %.
  std::optional<InsightsDeltaPill::Look> pill;
  QString pillTooltip;
  // Each bucket's own rate, absent where it counted no fixes.
  InsightsSparkline::Values trend;
  QString footnote;
  QString footnoteTooltip;
};

Card card(const storage::InsightsReport& report, const QLocale& locale);

}  // namespace InsightsFixesCard

}  // namespace pellumar::app
