/*
 * Turns an insights report into the finished texts and trend values of one card. The figure, the
 * change pill and the trend share one measure, fixes per 100 words, read from the current totals,
 * from the comparison and from the buckets. A missing rate is carried on as missing, so it ends up
 * as a dash or a gap and not as a zero.
 */
#include "screens/insightspage/activity/InsightsFixesCard.h"

#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsFixesCard {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;

// Gives the method the shape of a free function, so that its address can be passed to
// InsightsRecap::change below.
std::optional<double> rate(const storage::InsightsTotals& totals) { return totals.fixesPer100Words(); }
}  // namespace

Card card(const storage::InsightsReport& report, const QLocale& locale) {
  Card out;
  const auto figure = report.current.fixesPer100Words();
  out.figure = figure ? locale.toString(*figure, 'f', 1) : QStringLiteral("\u2014");
  // Pill and tooltip are set together, so a missing or zero change leaves both empty.
  if (const auto change = InsightsRecap::change(report, true, &rate); change && change->percent != 0) {
    out.pill = InsightsDeltaPill::look(change->percent, true);
    out.pillTooltip = change->comparison;
  }
  for (const auto& bucket : report.buckets) out.trend.push_back(bucket.totals.fixesPer100Words());

  const qint64 uncounted = report.current.uncountedFixDictations();
  // Tested first: with no rate and nothing uncounted, the next branch would write a count of 0
  // fixes.
  if (!figure) {
    out.footnote = text("No counted fixes in this range");
  } else if (uncounted == 0) {
    out.footnote = fill("%@ fixes in %@ words",
                        {locale.toString(report.current.fixes().value_or(0)), locale.toString(report.current.words())});
  } else {
    out.footnote = fill("Excludes %lld dictations without a fix count", {QString::number(uncounted)});
  }
  // Kept apart from the branches above, because "No counted fixes" needs this explanation too when
  // dictations were left out.
  if (uncounted >= 1)
    out.footnoteTooltip = text("Fixes could not be counted for dictations saved before fix tracking or too long to compare.");
  return out;
}

}  // namespace pellumar::app::InsightsFixesCard
