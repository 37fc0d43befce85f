/*
 * Holds the raw strings, shown texts and day counts of the insight ranges and metrics. Raw strings
 * go out through toString and come back through the FromString functions by exact match; the shown
 * texts go one way only. Names are found by scanning small tables, while label and dayCount use
 * switches, so a new range of fixed length needs an entry in three places.
 */
#include "pellumar/storage/insights/InsightsRange.h"

#include <QCoreApplication>

namespace pellumar::storage {

namespace {

struct RangeName {
  InsightsRange range;
  const char* raw;
};
constexpr RangeName rangeNames[] = {{InsightsRange::week, "week"},
                                    {InsightsRange::month, "month"},
                                    {InsightsRange::quarter, "quarter"},
                                    {InsightsRange::allTime, "allTime"}};

struct MetricName {
  InsightsMetric metric;
  const char* raw;
  const char* title;
  const char* unit;
};
// Titles are marked for translation here and translated in title(); units are plain literals that
// unit() returns as they stand.
constexpr MetricName metricNames[] = {
    {InsightsMetric::words, "words", QT_TRANSLATE_NOOP("InsightsMetric", "Words"), "words"},
    {InsightsMetric::minutes, "minutes", QT_TRANSLATE_NOOP("InsightsMetric", "Minutes"), "min"},
    {InsightsMetric::sessions, "sessions", QT_TRANSLATE_NOOP("InsightsMetric", "Sessions"), "dictations"},
    {InsightsMetric::fixes, "fixes", QT_TRANSLATE_NOOP("InsightsMetric", "Fixes"), "fixes"},
};

const MetricName& entry(InsightsMetric metric) {
  for (const auto& name : metricNames) {
    if (name.metric == metric) return name;
  }
  // A value outside the table is treated as words, so callers get a valid entry to read in every
  // case.
  return metricNames[0];
}

}  // namespace

QString toString(InsightsRange range) {
  for (const auto& name : rangeNames) {
    if (name.range == range) return QString::fromLatin1(name.raw);
  }
  return {};
}

std::optional<InsightsRange> insightsRangeFromString(const QString& rawValue) {
  for (const auto& name : rangeNames) {
    if (rawValue == QLatin1String(name.raw)) return name.range;
  }
  return std::nullopt;
}

QString label(InsightsRange range) {
  switch (range) {
    case InsightsRange::week:
      return QStringLiteral("7D");
    case InsightsRange::month:
      return QStringLiteral("30D");
    case InsightsRange::quarter:
      return QStringLiteral("90D");
    case InsightsRange::allTime:
      break;
  }
  // All time, like a value outside the enum, takes this translated text; the short labels above
  // are not translated.
  return QCoreApplication::translate("InsightsRange", "All time");
}

std::optional<qint64> dayCount(InsightsRange range) {
  switch (range) {
    case InsightsRange::week:
      return 7;
    case InsightsRange::month:
      return 30;
    case InsightsRange::quarter:
      return 90;
    case InsightsRange::allTime:
      break;
  }
  // InsightsReport::calculate takes nullopt as the sign to span the whole history, with at least
  // 30 days.
  return std::nullopt;
}

QString toString(InsightsMetric metric) { return QString::fromLatin1(entry(metric).raw); }

std::optional<InsightsMetric> insightsMetricFromString(const QString& rawValue) {
  for (const auto& name : metricNames) {
    if (rawValue == QLatin1String(name.raw)) return name.metric;
  }
  return std::nullopt;
}

QString title(InsightsMetric metric) { return QCoreApplication::translate("InsightsMetric", entry(metric).title); }

QString unit(InsightsMetric metric) { return QString::fromLatin1(entry(metric).unit); }

}  // namespace pellumar::storage
