/*
 * Turns an insights report into the records a share card is drawn from: summary, details, chart
 * points and surroundings. The details gather the date span, the change against the comparison
 * period and the chart from the other functions here. Figures that cannot be stated, such as a
 * change from zero words, travel as empty optionals. Nothing is kept between calls, and the report
 * is only read.
 */
#include "screens/insightspage/InsightsShareRecords.h"

#include <algorithm>
#include <cmath>

#include "screens/brand/BrandAssets.h"
#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsRecap.h"
#include "screens/insightspage/InsightsTexts.h"
#include "screens/sharecard/ShareCardDates.h"
#include "screens/sharecard/ShareHighlightCardTexts.h"

namespace pellumar::app::InsightsShareRecords {

namespace {
using storage::InsightsBucketSize;
using storage::InsightsComparison;
using storage::InsightsReport;

// Changes of this size or more, in either direction, are withheld: from 1 word to 10,000 is
// 999,900 percent and passes, while 1 to 10,001 reaches the limit and gives none.
constexpr double percentLimit = 1'000'000;

QString comparisonLabel(const InsightsComparison& comparison) {
  const QStringList count{QString::number(comparison.dayCount)};
  switch (comparison.kind) {
    case InsightsComparison::Kind::cumulative: return InsightsTexts::fill("%lld days ago", count);
    case InsightsComparison::Kind::ownStart: return InsightsTexts::fill("your first %lld days", count);
    case InsightsComparison::Kind::previousPeriod: break;
  }
  // The previous period leaves the switch by its break, so this wording also serves as the
  // fallback.
  return InsightsTexts::fill("previous %lld days", count);
}

ShareCardChartData::Interval interval(InsightsBucketSize size) {
  switch (size) {
    case InsightsBucketSize::week: return ShareCardChartData::Interval::week;
    case InsightsBucketSize::month: return ShareCardChartData::Interval::month;
    case InsightsBucketSize::day: break;
  }
  return ShareCardChartData::Interval::day;
}

// A period's word figure as a whole number, its fraction dropped; none when there is no figure
// or it cannot be counted.
std::optional<qint64> wholeWords(std::optional<double> words) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  // 2^63 is exact as a double but one more than qint64 can hold, hence >= rather than >. The test
  // must precede the cast, which is undefined for values out of range.
  if (!words || !std::isfinite(*words) || *words >= limit || *words <= -limit) return std::nullopt;
  return static_cast<qint64>(*words);
}
}  // namespace

ShareCardSummary shareSummary(const InsightsReport& report) {
  // An unknown speed becomes 0 here; wordsPerMinuteAvailable in the details tells it apart from a
  // real figure.
  return ShareCardSummary(report.current.words(),
                          InsightsFormats::knownSpeed(report.current.wordsPerMinute()).value_or(0),
                          report.currentStreakDays, static_cast<qint64>(report.applications.size()));
}

ShareCardDetails shareDetails(const InsightsReport& report, const QTimeZone& zone, const QLocale& locale) {
  ShareCardDetails out;
  out.rangeTitle = InsightsRecap::rangeTitle(report.range);
  out.dateSpan = shareDateSpan(report, zone, locale);
  out.longestStreakDays = report.longestStreakDays;
  out.dictationCount = report.current.sessions();
  // A speed that cannot be rounded to a figure (not finite) is no speed: the card says so.
  out.wordsPerMinuteAvailable = InsightsFormats::knownSpeed(report.current.wordsPerMinute()).has_value();
  // Without a comparison, both the percentage and its label keep their defaults, so neither is set
  // without the other being considered.
  if (report.comparison) {
    out.wordsChangePercent = wordsChangePercent(report.comparison->current.words(), report.comparison->previous.words());
    out.comparisonLabel = comparisonLabel(*report.comparison);
  }
  // Takes the leading applications in the report's own order, without sorting; the summary still
  // counts the full list.
  const std::size_t shown = std::min(report.applications.size(), ShareHighlightCard::maxShownApps);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& application = report.applications[i];
    out.topApps.push_back({application.bundleIdentifier, application.displayName, application.wordCount});
  }
  out.chart = shareChartData(report);
  return out;
}

std::optional<QString> shareDateSpan(const InsightsReport& report, const QTimeZone& zone, const QLocale& locale) {
  if (report.buckets.empty()) return std::nullopt;
  // The zone is applied before the date is taken, since the same instant can fall on different
  // days: 23:30 UTC is already tomorrow two hours further east.
  const QDate first = report.buckets.front().start.toTimeZone(zone).date();
  if (report.range == storage::InsightsRange::allTime) {
    return InsightsTexts::fill("Since %@", {ShareCardDates::written(first, "yMMM", locale)});
  }
  return ShareCardDates::written(first, "MMMd", locale) + QStringLiteral(" \u2013 ") +
         ShareCardDates::written(report.buckets.back().end.toTimeZone(zone).date(), "MMMd", locale);
}

ShareCardChartData shareChartData(const InsightsReport& report) {
  ShareCardChartData out;
  out.interval = interval(report.bucketSize);
  out.hasCompleteCoverage = report.hasCompleteCoverage;
  out.points.reserve(report.buckets.size());
  for (const auto& bucket : report.buckets) {
    // A bucket without a countable figure still gets its point, with an empty value, so points and
    // buckets stay aligned and a gap is not mistaken for zero.
    out.points.push_back({bucket.start, bucket.end, wholeWords(bucket.value(storage::InsightsMetric::words))});
  }
  return out;
}

std::optional<qint64> wordsChangePercent(qint64 current, qint64 previous) {
  // Growth from nothing has no percentage, and this also keeps the division below from a zero
  // divisor.
  if (previous < 1) return std::nullopt;
  // Converting before subtracting avoids integer overflow. From 200 to 250 words is 50 / 200 * 100
  // = 25.
  const double percent =
      (static_cast<double>(current) - static_cast<double>(previous)) / static_cast<double>(previous) * 100;
  if (!std::isfinite(percent) || std::abs(percent) >= percentLimit) return std::nullopt;
  return InsightsFormats::wholeNumber(percent);
}

ShareCardSurroundings cardSurroundings() {
  ShareCardSurroundings out;
  out.logo = BrandAssets::vornLogoForInterface();
  return out;
}

}  // namespace pellumar::app::InsightsShareRecords
