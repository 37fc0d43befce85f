/*
 * Builds the card's texts from a report's buckets. The average and the spoken summary both read
 * the buckets through values and skip absent figures rather than counting them as 0. The tooltip
 * and the summary share label and tooltipDate, so a bucket's figure and date are written alike in
 * both. Dates are moved into the caller's zone before their day or year is read.
 */
#include "screens/insightspage/InsightsUsageCard.h"

#include "screens/insightspage/InsightsTexts.h"

#include "screens/insightspage/InsightsFormats.h"

namespace pellumar::app::InsightsUsageCard {

namespace {
using storage::InsightsBucket;
using storage::InsightsBucketSize;
using storage::InsightsMetric;
using storage::InsightsReport;

using InsightsTexts::fill;
using InsightsTexts::text;

QString bucketWord(InsightsBucketSize size) {
  switch (size) {
    case InsightsBucketSize::day: return QStringLiteral("day");
    case InsightsBucketSize::week: return QStringLiteral("week");
    case InsightsBucketSize::month: break;
  }
  return QStringLiteral("month");
}

// Only minutes ask for the "<1" form; other metrics are written as whole numbers.
QString label(double value, InsightsMetric metric, const QLocale& locale) {
  return InsightsUsageChart::valueLabel(value, metric == InsightsMetric::minutes, locale);
}
}  // namespace

InsightsMetric chartMetric(InsightsMetric stored) {
  return stored == InsightsMetric::fixes ? InsightsMetric::words : stored;
}

InsightsUsageChart::Values values(const InsightsReport& report, InsightsMetric metric) {
  InsightsUsageChart::Values out;
  out.reserve(report.buckets.size());
  for (const auto& bucket : report.buckets) out.push_back(bucket.value(metric));
  return out;
}

std::optional<QString> averageLine(const InsightsReport& report, InsightsMetric metric, const QLocale& locale) {
  double sum = 0;
  int count = 0;
  for (const auto& value : values(report, metric)) {
    // Dividing by present values alone makes 10, absent and 20 average 15, not 10.
    if (!value) continue;
    sum += *value;
    ++count;
  }
  if (count == 0) return std::nullopt;
  const QString figure = locale.toString(InsightsFormats::wholeNumber(sum / count).value_or(0));
  // Columns are picked by the numeric value of the bucket size, so they depend on day, week and
  // month being 0, 1 and 2 in that order. The last row serves any metric that is neither words nor
  // minutes.
  static const char* const keys[3][3] = {
      {"Avg %@ words per day", "Avg %@ words per week", "Avg %@ words per month"},
      {"Avg %@ min per day", "Avg %@ min per week", "Avg %@ min per month"},
      {"Avg %@ dictations per day", "Avg %@ dictations per week", "Avg %@ dictations per month"},
  };
  const int row = metric == InsightsMetric::words ? 0 : metric == InsightsMetric::minutes ? 1 : 2;
  return fill(keys[row][static_cast<int>(report.bucketSize)], {figure});
}

QString axisDate(const InsightsBucket& bucket, const InsightsBucket* previous, InsightsBucketSize size,
                 const QTimeZone& zone, const QLocale& locale) {
  const QDate start = bucket.start.toTimeZone(zone).date();
  if (size != InsightsBucketSize::month) return locale.toString(start, QStringLiteral("MMM d"));
  // The years are compared in the zone: a month starting at midnight on January 1 east of
  // Greenwich still lies in the old year in UTC. After a December bucket, January is written with
  // its year and February, following January, without.
  if (previous && previous->start.toTimeZone(zone).date().year() == start.year())
    return locale.toString(start, QStringLiteral("MMM"));
  return locale.toString(start, QStringLiteral("MMM yyyy"));
}

QString tooltipDate(const InsightsBucket& bucket, InsightsBucketSize size, const QTimeZone& zone,
                    const QLocale& locale) {
  const QDate start = bucket.start.toTimeZone(zone).date();
  switch (size) {
    case InsightsBucketSize::day: return locale.toString(start, QStringLiteral("ddd, MMM d"));
    // The day of the bucket's end is printed as it stands, so a week reads "Mar 3 – Mar 9" only if
    // its end falls on March 9 in the zone.
    case InsightsBucketSize::week:
      return locale.toString(start, QStringLiteral("MMM d")) + QStringLiteral(" \u2013 ") +
             locale.toString(bucket.end.toTimeZone(zone).date(), QStringLiteral("MMM d"));
    case InsightsBucketSize::month: break;
  }
  return locale.toString(start, QStringLiteral("MMMM yyyy"));
}

QString tooltip(const InsightsBucket& bucket, std::optional<double> value, InsightsMetric metric,
                InsightsBucketSize size, const QTimeZone& zone, const QLocale& locale, bool styled) {
  QString valueText = value ? fill("%@ %@", {label(*value, metric, locale), storage::unit(metric)}) : text("Unavailable");
  const QString date = tooltipDate(bucket, size, zone, locale);
  // Both parts are escaped before the bold tags are added; otherwise the "<" of a "<1" value could
  // be read as the start of a tag.
  if (styled) return fill("%@ · %@", {date.toHtmlEscaped(), QStringLiteral("<b>") + valueText.toHtmlEscaped() + QStringLiteral("</b>")});
  return fill("%@ · %@", {date, valueText});
}

QString accessibleLabel(InsightsMetric metric, InsightsBucketSize size) {
  return fill("%@ per %@", {storage::title(metric), bucketWord(size)});
}

QString spokenSummary(const InsightsReport& report, InsightsMetric metric, const QTimeZone& zone,
                      const QLocale& locale) {
  const auto all = values(report, metric);
  double sum = 0;
  std::optional<std::size_t> busiest;
  std::size_t present = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i]) continue;
    ++present;
    sum += *all[i];
    // The strict comparison keeps the earliest bucket when several tie for the highest value.
    if (!busiest || *all[i] > *all[*busiest]) busiest = i;
  }
  const std::size_t missing = all.size() - present;
  const QString word = bucketWord(report.bucketSize);
  // The count of missing buckets is appended to whichever sentence is returned, so seven buckets
  // with five figures report two unavailable.
  const QString suffix =
      missing > 0 ? QLatin1Char(' ') + fill("%lld unavailable %@ buckets.", {QString::number(missing), word}) : QString();
  if (present == 0) return text("Activity unavailable in this range.") + suffix;
  // A present value has set `busiest`, so it can be read here. When the present values add up to
  // 0, no bucket is named as busiest and the last sentence is used.
  if (sum > 0) {
    const QString unit = storage::unit(metric);
    return fill("%@ %@ in available buckets. Busiest recorded %@: %@, %@ %@.",
                {label(sum, metric, locale), unit, word, tooltipDate(report.buckets[*busiest], report.bucketSize, zone, locale),
                 label(*all[*busiest], metric, locale), unit}) +
           suffix;
  }
  return text("No recorded activity in available buckets.") + suffix;
}

}  // namespace pellumar::app::InsightsUsageCard
