/*
 * Turns one insights report into four cards, each pairing a formatted figure with a spoken form, a
 * change, a caption and a trend. Each builder takes its figure from the report's current totals
 * and hands a small accessor to InsightsRecap::change, which applies it to both sides of the
 * comparison. The caption is filled in even when a change exists; the Card methods decide
 * afterwards which of the two is shown or spoken. The trend holds one value per bucket, so its
 * length follows the report.
 */
#include "screens/insightspage/InsightsMetricCards.h"

#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsMetricCards {

namespace {
using storage::InsightsBaseline;
using storage::InsightsMetric;
using storage::InsightsReport;
using storage::InsightsTotals;

using InsightsTexts::fill;
using InsightsTexts::text;
QString withText(const char* key, const QString& value) { return fill(key, {value}); }
QString withNumber(const char* key, qint64 value) { return fill(key, {QString::number(value)}); }

const QString dash = QStringLiteral("\u2014");

// These four must keep the signature of InsightsRecap::Figure, a plain function pointer, so they
// cannot capture anything. The two counts are never empty; an empty result from the other two for
// the current period means the card has no change.
std::optional<double> words(const InsightsTotals& t) { return static_cast<double>(t.words()); }
std::optional<double> sessions(const InsightsTotals& t) { return static_cast<double>(t.sessions()); }
std::optional<double> secondsSaved(const InsightsTotals& t) { return t.secondsSaved(); }
std::optional<double> wordsPerMinute(const InsightsTotals& t) { return t.wordsPerMinute(); }
}  // namespace

Card::ChangeLine Card::changeLine() const {
  if (!change) return ChangeLine::caption;
  // The percent's presence is tested before its value: an absent percent means a rise from zero
  // and belongs to the pill, while a percent of exactly 0 becomes the "No change" line.
  if (change->percent && *change->percent == 0) return ChangeLine::noChange;
  return ChangeLine::pill;
}

QString Card::changeLineText() const {
  if (changeLine() == ChangeLine::noChange) return withText("No change %@", change->comparison);
  return caption;
}

QString Card::spokenChange() const {
  if (!change) return caption;
  const QString& t = change->comparison;
  // An absent percent has to be handled before it is dereferenced below; it is the rise from zero,
  // which has no percentage to speak.
  if (!change->percent) return withText("up from zero %@", t);
  const qint64 p = *change->percent;
  if (p == 0) return withText("no change %@", t);
  // The word carries the direction, so the number is spoken without its sign: -12 gives "down 12
  // percent" and 12 gives "up 12 percent".
  const char* key = p > 0 ? "up %lld percent %@" : "down %lld percent %@";
  return fill(key, {QString::number(p > 0 ? p : -p), t});
}

QString Card::accessibleValue() const { return spokenValue + QStringLiteral(", ") + spokenChange(); }

InsightsDeltaPill::Look Card::pill() const {
  // A card without a change and a rise from zero both reach look() as an empty percent, so the
  // result cannot tell them apart. Check changeLine() for the pill case before using it, as
  // InsightsScreen::metricCards does.
  return InsightsDeltaPill::look(change ? change->percent : std::nullopt, false);
}

QString rangeCaption(const InsightsReport& report) {
  // The missing baseline is handled first because the next line dereferences it. Any baseline
  // other than firstPeriod ends in the "Nothing to compare" text.
  if (!report.baseline) return text("Across saved history");
  if (*report.baseline == InsightsBaseline::firstPeriod) return withNumber("Your first %lld days", report.dayCount);
  return withNumber("Nothing to compare in the previous %lld days", report.dayCount);
}

InsightsSparkline::Values series(const InsightsReport& report, InsightsMetric metric) {
  InsightsSparkline::Values out;
  out.reserve(report.buckets.size());
  for (const auto& bucket : report.buckets) out.push_back(bucket.value(metric));
  return out;
}

Card wordsCard(const InsightsReport& report, const QLocale& locale) {
  // The shown figure is shortened by compact(), while the spoken value gives the full count in the
  // locale's digits.
  const qint64 count = report.current.words();
  return {QStringLiteral("words"),
          text("Words"),
          QStringLiteral("text.alignleft"),
          QStringLiteral("green"),
          InsightsFormats::figure(InsightsFormats::compact(count, locale)),
          locale.toString(count) + QStringLiteral(" words"),
          InsightsRecap::change(report, false, words),
          rangeCaption(report),
          series(report, InsightsMetric::words),
          false};
}

Card timeSavedCard(const InsightsReport& report, const QLocale& locale) {
  // One optional steers figure, spoken value and caption, so a range without a known saving shows
  // the dash and the "No timed dictations" caption together, never a duration of 0.
  const std::optional<double> saved = report.current.secondsSaved();
  InsightsSparkline::Values trend;
  trend.reserve(report.buckets.size());
  // A bucket without a known saving counts as 0 here, so this trend has no gaps. The speed trend
  // below keeps them as empty values.
  for (const auto& bucket : report.buckets) trend.push_back(bucket.totals.secondsSaved().value_or(0));
  return {QStringLiteral("timeSaved"),
          text("Time saved"),
          QStringLiteral("hourglass"),
          QStringLiteral("violet"),
          saved ? InsightsFormats::duration(*saved, locale) : InsightsFormats::figure(dash),
          saved ? InsightsFormats::spokenDuration(*saved) : text("Time saved unavailable"),
          InsightsRecap::change(report, false, secondsSaved),
          saved ? rangeCaption(report) : text("No timed dictations in this range"),
          std::move(trend),
          false};
}

Card speedCard(const InsightsReport& report, const QLocale& locale) {
  // The figure is a whole number, but the change further down is computed from the totals' own
  // words per minute, so a percent can appear even when two displayed speeds look equal.
  const std::optional<qint64> speed = InsightsFormats::knownSpeed(report.current.wordsPerMinute());
  InsightsSparkline::Values trend;
  trend.reserve(report.buckets.size());
  for (const auto& bucket : report.buckets) trend.push_back(bucket.totals.wordsPerMinute());
  // The missing speed is tested first; only a known speed is then qualified, with a note when some
  // dictations in the range have no known duration.
  QString caption = !speed                                   ? text("No timed dictations in this range")
                    : report.current.unknownDurationCount() == 0 ? rangeCaption(report)
                                                             : text("From known recording time only");
  // Speed is a rate, so it passes true to change() and gets no "up from zero". It is also the one
  // card that sets joinsGaps, since its trend can hold empty buckets.
  return {QStringLiteral("speed"),
          text("Speed"),
          QStringLiteral("speedometer"),
          QStringLiteral("blueBright"),
          InsightsFormats::figure(speed ? locale.toString(*speed) : dash, QStringLiteral("WPM")),
          speed ? withNumber("%lld words per minute from known recording time", *speed)
                : text("Words per minute unavailable"),
          InsightsRecap::change(report, true, wordsPerMinute),
          std::move(caption),
          std::move(trend),
          true};
}

Card dictationsCard(const InsightsReport& report, const QLocale& locale) {
  const qint64 count = report.current.sessions();
  return {QStringLiteral("dictations"),
          text("Dictations"),
          QStringLiteral("mic.fill"),
          QStringLiteral("amber"),
          InsightsFormats::figure(locale.toString(count)),
          locale.toString(count) + QStringLiteral(" dictations"),
          InsightsRecap::change(report, false, sessions),
          rangeCaption(report),
          series(report, InsightsMetric::sessions),
          false};
}

std::vector<Card> cards(const InsightsReport& report, const QLocale& locale) {
  return {wordsCard(report, locale), timeSavedCard(report, locale), speedCard(report, locale),
          dictationsCard(report, locale)};
}

}  // namespace pellumar::app::InsightsMetricCards
