/*
 * Feeds the Insights page: it turns the current report into lists and maps for cards, charts and
 * breakdown rows, and takes the user's choices back. Getters compute their result from report()
 * when called, so a listener sees new data only after a signal makes it read again; reload() sends
 * those signals for a new report. Metric, breakdown and chart style are held here and written to
 * the settings store when they change, while the range is asked of the services. Drawing, hovering
 * and tooltip placement each rebuild the plot, so they agree only when given the same width and
 * height.
 */
#include "screens/insightspage/InsightsScreen.h"

#include "screens/insightspage/InsightsTexts.h"
#include <cmath>

#include "screens/insightspage/AppIconCache.h"
#include "screens/insightspage/InsightsBreakdown.h"
#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsMetricCards.h"
#include "screens/insightspage/InsightsRecap.h"
#include "screens/insightspage/InsightsSparkline.h"
#include "screens/insightspage/InsightsUsageCard.h"
#include "screens/insightspage/InsightsUsageChart.h"
#include "screens/insightspage/InsightsShareRecords.h"
#include "screens/sharesheet/ShareHighlightSheet.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"

namespace pellumar::app {

namespace {
using storage::InsightsMetric;
using storage::InsightsRange;

using InsightsTexts::text;

// The inverse of breakdownName(); the two must use the same words, or a stored choice is not
// recognised at the next start.
std::optional<InsightsScreen::Breakdown> breakdownFromString(const QString& raw) {
  if (raw == QLatin1String("apps")) return InsightsScreen::Breakdown::apps;
  if (raw == QLatin1String("categories")) return InsightsScreen::Breakdown::categories;
  return std::nullopt;
}
// The inverse of chartStyleName(), with the same need to keep the words in step.
std::optional<InsightsScreen::ChartStyle> chartStyleFromString(const QString& raw) {
  if (raw == QLatin1String("bars")) return InsightsScreen::ChartStyle::bars;
  if (raw == QLatin1String("line")) return InsightsScreen::ChartStyle::line;
  return std::nullopt;
}

// A stored choice: its case by raw value, none when the key is missing or names no case.
template <class Parse>
auto stored(const SettingsStore& store, const QString& key, Parse parse) -> decltype(parse(QString())) {
  // The return type is the parser's own optional, so a missing key and an unknown name look alike
  // to the constructor, whose value_or() gives both the default.
  const auto raw = store.stringValue(key);
  if (!raw) return std::nullopt;
  return parse(*raw);
}

// An invalid QVariant stands for an unknown value, which keeps it apart from a real 0. sparkline()
// turns it back into an empty optional.
QVariant number(std::optional<double> value) { return value ? QVariant(*value) : QVariant(); }

QVariantList figureParts(const InsightsFormats::Figure& figure) {
  QVariantList out;
  for (const auto& part : figure) out.append(QVariantMap{{QStringLiteral("text"), part.text}, {QStringLiteral("dimmed"), part.dimmed}});
  return out;
}

QVariantMap lookMap(const InsightsDeltaPill::Look& look) {
  return {{QStringLiteral("hue"), look.hue}, {QStringLiteral("symbol"), look.symbol}, {QStringLiteral("text"), look.text}};
}

// Shared by chartGeometry(), chartHover() and tooltipCenter(), so that a hovered index and its
// tooltip refer to the same positions that were drawn.
InsightsUsageChart::Plot plot(double width, double height, std::size_t count, InsightsScreen::ChartStyle style) {
  return {QSizeF(width, height), static_cast<int>(count),
          style == InsightsScreen::ChartStyle::line ? InsightsUsageChart::Style::line : InsightsUsageChart::Style::bars};
}
}  // namespace

// The stored choices are read through services_, not through the parameter, which has been moved
// from by then. This needs services_ to be declared before the three choices in the class, since
// members are initialised in declaration order.
InsightsScreen::InsightsScreen(Services services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      metric_(stored(services_.standardStore, metricKey, storage::insightsMetricFromString).value_or(InsightsMetric::words)),
      breakdown_(stored(services_.standardStore, breakdownKey, breakdownFromString).value_or(Breakdown::apps)),
      chartStyle_(stored(services_.standardStore, TrayPanelHistoryTab::chartStyleKey, chartStyleFromString)
                      .value_or(ChartStyle::line)) {
  // Connects one signal to another: a new report also changes the styled headline, so each
  // reportChanged is followed by recapStyleChanged without reload() having to send it.
  connect(this, &InsightsScreen::reportChanged, this, &InsightsScreen::recapStyleChanged);
}

// Names the metric the chart draws, which comes from chartMetric() and need not equal the stored
// choice in metric_.
QString InsightsScreen::metricName() const { return storage::toString(chartMetric()); }
QString InsightsScreen::breakdownName() const {
  return breakdown_ == Breakdown::apps ? QStringLiteral("apps") : QStringLiteral("categories");
}
QString InsightsScreen::chartStyleName() const {
  return chartStyle_ == ChartStyle::bars ? QStringLiteral("bars") : QStringLiteral("line");
}

InsightsMetric InsightsScreen::chartMetric() const { return InsightsUsageCard::chartMetric(metric_); }

void InsightsScreen::setContentWidth(double width) {
  // Setting the same width again emits nothing, so layout passes that repeat a value do not cause
  // further updates.
  if (width == contentWidth_) return;
  contentWidth_ = width;
  emit contentWidthChanged();
}

void InsightsScreen::setDarkAppearance(bool dark) {
  const Appearance appearance = dark ? Appearance::dark : Appearance::light;
  if (appearance == appearance_) return;
  appearance_ = appearance;
  // Only the headline's colours depend on the appearance here, so the other report signals are not
  // sent.
  emit recapStyleChanged();
}

// The limit itself counts as wide enough: 720 gives one row, 719 gives two.
bool InsightsScreen::metricCardsInOneRow() const { return contentWidth_ >= InsightsMetricCards::oneRowWidth; }

void InsightsScreen::setShowsShareCard(bool shown) {
  if (shown == showsShareCard_) return;
  showsShareCard_ = shown;
  // The sheet is filled before sheetsChanged is emitted, so a listener that opens it on the signal
  // finds the summary and details of the current report. Closing does not touch its content.
  if (shown && shareSheet_) {
    shareSheet_->present(InsightsShareRecords::shareSummary(report()),
                         InsightsShareRecords::shareDetails(report(), services_.now().timeZone(), services_.locale));
  }
  emit sheetsChanged();
}

void InsightsScreen::useShareSheet(ShareHighlightSheet* sheet) {
  shareSheet_ = sheet;
  emit sheetsChanged();
}

QObject* InsightsScreen::shareSheetObject() const { return shareSheet_; }

void InsightsScreen::setShowsPrivacy(bool shown) {
  if (shown == showsPrivacy_) return;
  showsPrivacy_ = shown;
  emit sheetsChanged();
}

// Built from the list of all cases, so a new range appears without a change here. The tab value is
// the same text that rangeName() returns, and selectRange() parses it back.
QVariantList InsightsScreen::ranges() {
  QVariantList out;
  for (InsightsRange range : storage::InsightsRanges::allCases)
    out.append(QVariantMap{{QStringLiteral("tab"), storage::toString(range)},
                           {QStringLiteral("title"), InsightsRecap::rangeTitle(range)},
                           {QStringLiteral("icon"), QString()},
                           {QStringLiteral("badge"), 0}});
  return out;
}

// The range is not kept in this object; asking the services means the name follows whatever they
// hold.
QString InsightsScreen::rangeName() const {
  return storage::toString(services_.range());
}
QString InsightsScreen::errorMessage() const { return services_.errorMessage(); }

bool InsightsScreen::hasRecap() const {
  // The same call with the same kind of arguments as the two getters below, so the recap counts as
  // present exactly when a headline can be built, which takes at least one word in the range.
  return InsightsRecap::headline(report(), services_.now(), services_.locale, appearance_).has_value();
}
QString InsightsScreen::recapHeadline() const {
  const auto headline = InsightsRecap::headline(report(), services_.now(), services_.locale, appearance_);
  return headline ? headline->plain : QString();
}
QString InsightsScreen::recapHeadlineStyled() const {
  const auto headline = InsightsRecap::headline(report(), services_.now(), services_.locale, appearance_);
  return headline ? headline->styled : QString();
}
QString InsightsScreen::recapDetail() const { return InsightsRecap::detail(report()).value_or(QString()); }

QVariantList InsightsScreen::metricCards() const {
  QVariantList out;
  for (const auto& card : InsightsMetricCards::cards(report(), services_.locale)) {
    QVariantList series;
    // Unknown buckets stay in the list as invalid entries; skipping them would shift the later
    // values to the left in the trend.
    for (const auto& value : card.series) series.append(number(value));
    // The pill case implies that the card has a change, which is what allows card.change to be
    // dereferenced for the tooltip below. Without a pill the look is an invalid QVariant. The
    // caption entry is filled in both cases.
    const bool pill = card.changeLine() == InsightsMetricCards::Card::ChangeLine::pill;
    out.append(QVariantMap{{QStringLiteral("name"), card.name},
                           {QStringLiteral("title"), card.title},
                           {QStringLiteral("systemImage"), card.systemImage},
                           {QStringLiteral("hue"), card.hue},
                           {QStringLiteral("figureParts"), figureParts(card.value)},
                           {QStringLiteral("spokenValue"), card.spokenValue},
                           {QStringLiteral("accessibleValue"), card.accessibleValue()},
                           {QStringLiteral("deltaLook"), pill ? QVariant(lookMap(card.pill())) : QVariant()},
                           {QStringLiteral("deltaTooltip"), pill ? card.change->comparison : QString()},
                           {QStringLiteral("caption"), card.changeLineText()},
                           {QStringLiteral("series"), series},
                           {QStringLiteral("joinsGaps"), card.joinsGaps}});
  }
  return out;
}

QVariantMap InsightsScreen::usage() const {
  const auto& r = report();
  const InsightsMetric metric = chartMetric();
  // One value per bucket in the same order; the loop below pairs the two lists by index.
  const auto values = InsightsUsageCard::values(r, metric);
  // The zone is read once and used for the tooltips and the spoken summary, so they cannot place a
  // bucket on different dates.
  const QTimeZone zone = services_.now().timeZone();
  QVariantList tooltips;
  for (std::size_t i = 0; i < r.buckets.size(); ++i)
    tooltips.append(InsightsUsageCard::tooltip(r.buckets[i], values[i], metric, r.bucketSize, zone, services_.locale, true));
  QVariantList metrics;
  // The chart's tabs offer three metrics; their names go through chooseMetric(), which accepts
  // what insightsMetricFromString() can parse.
  for (const auto& [tab, title] : {std::pair{InsightsMetric::words, "Words"}, std::pair{InsightsMetric::minutes, "Time"},
                                   std::pair{InsightsMetric::sessions, "Dictations"}})
    metrics.append(QVariantMap{{QStringLiteral("tab"), storage::toString(tab)},
                               {QStringLiteral("title"), text(title)},
                               {QStringLiteral("icon"), QString()},
                               {QStringLiteral("badge"), 0}});
  return {{QStringLiteral("title"), text("Usage over time")},
          {QStringLiteral("subtitle"), InsightsUsageCard::averageLine(r, metric, services_.locale).value_or(QString())},
          {QStringLiteral("metrics"), metrics},
          {QStringLiteral("tooltips"), tooltips},
          {QStringLiteral("accessibleLabel"), InsightsUsageCard::accessibleLabel(metric, r.bucketSize)},
          {QStringLiteral("spokenSummary"), InsightsUsageCard::spokenSummary(r, metric, zone, services_.locale)}};
}

QString InsightsScreen::breakdownSubtitle() const {
  return breakdown_ == Breakdown::apps ? InsightsBreakdown::applicationsSubtitle(report())
                                       : InsightsBreakdown::categoriesSubtitle(report());
}

QVariantList InsightsScreen::breakdownTabs() {
  QVariantList out;
  // The tab names have to be the words that breakdownFromString() accepts, because
  // chooseBreakdown() receives them back.
  for (const auto& [tab, title] : {std::pair{"apps", "Apps"}, std::pair{"categories", "Categories"}})
    out.append(QVariantMap{{QStringLiteral("tab"), QString::fromLatin1(tab)},
                           {QStringLiteral("title"), text(title)},
                           {QStringLiteral("icon"), QString()},
                           {QStringLiteral("badge"), 0}});
  return out;
}

QVariantList InsightsScreen::breakdownRows() const {
  const bool apps = breakdown_ == Breakdown::apps;
  // openBreakdownRow() builds its rows the same way, and that is what lets a position in this list
  // serve as its index. Sorting or filtering added here would have to be added there too.
  const auto rows = apps ? InsightsBreakdown::applicationRows(report()) : InsightsBreakdown::categoryRows(report());
  QVariantList out;
  for (const auto& row : rows) {
    QVariantMap map{{QStringLiteral("id"), row.id},
                    {QStringLiteral("name"), row.name},
                    {QStringLiteral("wordCount"), InsightsBreakdown::wordCountText(row.wordCount, services_.locale)},
                    {QStringLiteral("percent"), InsightsBreakdown::percentText(row.percent)},
                    {QStringLiteral("fraction"), row.fraction},
                    {QStringLiteral("rank"), static_cast<int>(row.rank)},
                    {QStringLiteral("systemImage"), row.systemImage},
                    {QStringLiteral("spokenValue"), InsightsBreakdown::spokenValue(row, services_.locale)},
                    {QStringLiteral("tooltip"), InsightsBreakdown::tooltip(row)}};
    // Category rows leave out these three entries. For apps the initial is given whether or not an
    // icon is found, and a missing icon cache or icon yields empty texts.
    if (apps) {
      const auto icon = services_.icons ? services_.icons->icon(row.id) : std::nullopt;
      map.insert(QStringLiteral("iconSource"), icon ? icon->source : QString());
      map.insert(QStringLiteral("iconTheme"), icon ? icon->themeName : QString());
      map.insert(QStringLiteral("initial"), InsightsBreakdown::initial(row.name));
    }
    out.append(map);
  }
  return out;
}

QString InsightsScreen::breakdownMore() const {
  // The line exists for apps only; the categories view gets an empty text.
  return breakdown_ == Breakdown::apps ? InsightsBreakdown::moreApplicationsLine(report()) : QString();
}

QString InsightsScreen::breakdownEmptyText() { return InsightsBreakdown::emptyText(); }

void InsightsScreen::openBreakdownRow(int index) {
  // Opening dictations is optional, so without that hook a click does nothing. Negative indexes
  // stop here, before the conversion to an unsigned size below would make them huge.
  if (!services_.openDictations || index < 0) return;
  const bool apps = breakdown_ == Breakdown::apps;
  const auto rows = apps ? InsightsBreakdown::applicationRows(report()) : InsightsBreakdown::categoryRows(report());
  // The rows are rebuilt from the current report, which may hold fewer of them than when the list
  // was drawn, so an index past the end is ignored.
  if (static_cast<std::size_t>(index) >= rows.size()) return;
  const auto& row = rows[static_cast<std::size_t>(index)];
  // The current moment is passed along with the selected interval, and the result goes to the
  // dictations list together with both the row's app and its category.
  const auto interval = InsightsBreakdown::handOffInterval(
      services_.selectedInterval(), services_.now());
  services_.openDictations(interval, row.bundleIdentifier, row.category);
}

void InsightsScreen::usePrivacySheet(std::unique_ptr<InsightsPrivacySheet> sheet) {
  // Takes over ownership of the sheet; the signal comes after the assignment so that listeners
  // already find the new one.
  privacy_ = std::move(sheet);
  emit sheetsChanged();
}

void InsightsScreen::appeared() {
  services_.refresh();
}

void InsightsScreen::disappeared() {
  // A sheet torn down with its page reports no closing of its own.
  if (privacy_) privacy_->cancel();
  // Both setters return early when their sheet is already closed, so leaving a page without open
  // sheets emits no sheetsChanged. Withdrawing the pending choice first means that a later visit
  // does not start with an old question.
  setShowsShareCard(false);
  setShowsPrivacy(false);
}

void InsightsScreen::selectRange(const QString& range) {
  const auto chosen = storage::insightsRangeFromString(range);
  // An unknown name is ignored. No signal is sent from here; in this class rangeChanged comes from
  // reload().
  if (chosen) services_.select(*chosen);
}

void InsightsScreen::chooseMetric(const QString& metric) {
  const auto chosen = storage::insightsMetricFromString(metric);
  // Compares with the stored choice and not with chartMetric(), which may be a different metric.
  // Unknown names and repeated choices neither write to the store nor emit.
  if (!chosen || *chosen == metric_) return;
  metric_ = *chosen;
  services_.standardStore.setString(metricKey, storage::toString(metric_));
  emit metricChanged();
  // The chart's values and texts depend on the metric, so the usage card has to be read again as
  // well as the selected tab.
  emit usageChanged();
}

void InsightsScreen::chooseBreakdown(const QString& breakdown) {
  const auto chosen = breakdownFromString(breakdown);
  if (!chosen || *chosen == breakdown_) return;
  breakdown_ = *chosen;
  // breakdownName() reads the member, so the assignment above must come first or the old choice
  // would be saved.
  services_.standardStore.setString(breakdownKey, breakdownName());
  emit breakdownChanged();
  // The two signals serve different readers: the first tells of the choice, the second of the card
  // whose rows and subtitle follow from it.
  emit breakdownCardChanged();
}

void InsightsScreen::chooseChartStyle(const QString& style) {
  const auto chosen = chartStyleFromString(style);
  if (!chosen || *chosen == chartStyle_) return;
  chartStyle_ = *chosen;
  // Stored under the key that TrayPanelHistoryTab declares, the same one the constructor reads, so
  // the choice is not private to this page. As with the breakdown, the member has to be set before
  // its name is written.
  services_.standardStore.setString(TrayPanelHistoryTab::chartStyleKey, chartStyleName());
  emit chartStyleChanged();
  emit usageChanged();
}

double InsightsScreen::leadingWidth(double contentWidth, double share) {
  // The share is the leading part's size relative to the trailing part, after 16 has been taken
  // off the width. With a width of 916 and a share of 2 the result is 900 * 2 / 3 = 600, leaving
  // 300. Rounding keeps the edge on a whole number.
  return std::round((contentWidth - 16) * share / (share + 1));
}

QVariantMap InsightsScreen::chartGeometry(double width, double height) const {
  const auto& r = report();
  const auto values = InsightsUsageCard::values(r, chartMetric());
  // The axis is derived from the values, and its maximum scales bars, points, line and area alike,
  // so they all end at the same height for the same value.
  const auto axis = InsightsUsageChart::axis(values);
  const auto p = plot(width, height, values.size(), chartStyle_);
  QVariantList grid;
  // The loop includes the last interval, so 4 intervals give 5 lines; the line at 0 is marked as
  // the baseline.
  for (int i = 0; i <= axis.intervals; ++i)
    grid.append(QVariantMap{{QStringLiteral("y"), p.gridY(i, axis)},
                            {QStringLiteral("label"), InsightsUsageChart::axisLabel(axis.step * i, services_.locale)},
                            {QStringLiteral("baseline"), i == 0}});
  QVariantList bars;
  QVariantList points;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i);
    // Three cases: an unknown value has no level, an axis maximum of 0 gives level 0 instead of a
    // division by zero, and otherwise the level is a fraction, such as 30 of 40 giving 0.75.
    const QVariant level = values[i] ? QVariant(axis.maximum() > 0 ? *values[i] / axis.maximum() : 0.0) : QVariant();
    bars.append(QVariantMap{{QStringLiteral("x"), p.x(index)}, {QStringLiteral("width"), p.barWidth()}, {QStringLiteral("level"), level}});
    if (values[i]) {
      const QPointF point = p.linePoint(index, *values[i], axis.maximum());
      points.append(QVariantMap{{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}});
    } else {
      // The placeholder keeps points, bars and buckets aligned, so one hover index fits each of
      // the lists.
      points.append(QVariant());
    }
  }
  // The line and the filled area are built from the same runs, so the area's upper edge follows
  // the line.
  const auto runs = p.lineRuns(values, axis.maximum());
  QVariantList dates;
  const int every = InsightsUsageChart::labelEvery(p.count);
  for (const auto& label : InsightsUsageChart::dateLabels(p)) {
    // Each date is written with the previously labelled bucket at hand: with a label every 5
    // buckets, the one at index 10 gets bucket 5. The first label has no predecessor, and the
    // check keeps the index from going below 0.
    const auto* previous = label.index >= every ? &r.buckets[static_cast<std::size_t>(label.index - every)] : nullptr;
    dates.append(QVariantMap{
        {QStringLiteral("x"), label.centerX},
        {QStringLiteral("text"), InsightsUsageCard::axisDate(r.buckets[static_cast<std::size_t>(label.index)], previous,
                                                             r.bucketSize, services_.now().timeZone(),
                                                             services_.locale)},
        {QStringLiteral("alignment"), label.alignment}});
  }
  return {{QStringLiteral("plotLeft"), InsightsUsageChart::plotLeft},
          {QStringLiteral("plotHeight"), p.height()},
          {QStringLiteral("grid"), grid},
          {QStringLiteral("bars"), bars},
          {QStringLiteral("points"), points},
          {QStringLiteral("line"), InsightsSmoothLine::svg(InsightsSmoothLine::path(runs))},
          {QStringLiteral("area"), InsightsSmoothLine::svg(InsightsSmoothLine::area(runs, p.height()))},
          {QStringLiteral("dates"), dates}};
}

int InsightsScreen::chartHover(double x, double y, double width, double height) const {
  // Returns -1 when no bucket is under the pointer. The count comes from the buckets, which
  // matches the chart as long as there is one value per bucket.
  return plot(width, height, report().buckets.size(), chartStyle_).hovered({x, y}).value_or(-1);
}

QPointF InsightsScreen::tooltipCenter(int index, double width, double height, bool grown) const {
  const auto& r = report();
  const auto values = InsightsUsageCard::values(r, chartMetric());
  // Covers the -1 from chartHover() as well as an index left over from a longer report; both give
  // a default point. The negative test has to come before the cast.
  if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return {};
  const auto axis = InsightsUsageChart::axis(values);
  return plot(width, height, values.size(), chartStyle_)
      .tooltipCenter(index, values[static_cast<std::size_t>(index)], axis.maximum(), grown);
}

QVariantMap InsightsScreen::sparkline(const QVariantList& series, double width, double height, bool joinsGaps) const {
  InsightsSparkline::Values values;
  values.reserve(static_cast<std::size_t>(series.size()));
  for (const QVariant& value : series) {
    if (value.isValid() && !value.isNull()) values.emplace_back(value.toDouble());
    else values.emplace_back(std::nullopt);
  }
  QVariantList bars;
  // Bars need only the width, since their level is relative; the line below also takes the height
  // because it is made of actual points.
  for (const auto& bar : InsightsSparkline::bars(values, width))
    bars.append(QVariantMap{{QStringLiteral("x"), bar.centerX},
                            {QStringLiteral("width"), bar.width},
                            {QStringLiteral("level"), bar.level ? QVariant(*bar.level) : QVariant()}});
  // The highest value sets the scale for this one card, so the heights of two sparklines cannot be
  // compared with each other. joinsGaps is handed through from the card.
  const auto runs = InsightsSparkline::lineRuns(values, QSizeF(width, height), InsightsSparkline::high(values), joinsGaps);
  return {{QStringLiteral("bars"), bars},
          {QStringLiteral("line"), InsightsSmoothLine::svg(InsightsSmoothLine::path(runs))},
          {QStringLiteral("area"), InsightsSmoothLine::svg(InsightsSmoothLine::area(runs, height))}};
}

void InsightsScreen::reload() {
  // Directly connected listeners read the getters while the signal is being sent, so the services
  // must already hold the new report when reload() is called. The signals for metric, breakdown
  // and chart style are left out because a new report does not alter those choices.
  emit reportChanged();
  emit rangeChanged();
  emit usageChanged();
  emit breakdownCardChanged();
}

}  // namespace pellumar::app
