// The page's streak, when, records, milestone and fixes cards, as the maps the QML draws.
#include "screens/insightspage/activity/InsightsCalendarText.h"
#include "screens/insightspage/activity/InsightsFixesCard.h"
#include "screens/insightspage/activity/InsightsMilestoneCard.h"
#include "screens/insightspage/activity/InsightsMonthCalendar.h"
#include "screens/insightspage/activity/InsightsRecordsCard.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/insightspage/activity/InsightsStreakCard.h"
#include "screens/insightspage/InsightsTexts.h"
#include "screens/insightspage/activity/InsightsWeekHeatmap.h"

namespace pellumar::app {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;

// An invalid QVariant stands for no pill. The key stays in the card's map, and QML can tell an
// absent look from one whose texts are empty.
QVariant lookOrNull(const std::optional<InsightsDeltaPill::Look>& look) {
  if (!look) return {};
  return QVariantMap{{QStringLiteral("hue"), look->hue}, {QStringLiteral("symbol"), look->symbol}, {QStringLiteral("text"), look->text}};
}
}  // namespace

// Joins the month grid and the streak texts of one report. The cells are plain structs without
// properties for QML to read, so they are copied field by field into maps. The keys are the
// contract with the QML: a key renamed here must be renamed there too.
QVariantMap InsightsScreen::streakCard() const {
  const auto& r = report();
  // Read once, so that the today mark and the month name cannot come from two sides of midnight.
  const QDateTime now = services_.now();
  const auto month = InsightsMonthCalendar::month(r.month, now, services_.locale);
  QVariantList days;
  // A cell carries no date or column of its own. Its place follows from its position in the list
  // and the number of blanks, so the order must be kept.
  for (const auto& cell : month.cells)
    days.append(QVariantMap{{QStringLiteral("dayNumber"), cell.dayNumber},
                            {QStringLiteral("level"), cell.level},
                            {QStringLiteral("isToday"), cell.isToday},
                            {QStringLiteral("isFuture"), cell.isFuture},
                            {QStringLiteral("tooltip"), cell.tooltip},
                            {QStringLiteral("accessibleLabel"), cell.accessibleLabel},
                            {QStringLiteral("accessibleValue"), cell.accessibleValue}});
  return {{QStringLiteral("title"), InsightsStreakCard::title(r.currentStreakDays)},
          {QStringLiteral("subtitle"), InsightsStreakCard::subtitle(r.currentStreakDays, r.longestStreakDays)},
          {QStringLiteral("monthName"), InsightsCalendarText::monthName(now.date(), services_.locale)},
          {QStringLiteral("headers"), month.headers},
          {QStringLiteral("blanks"), month.blanks},
          {QStringLiteral("days"), days}};
}

// The grid and the peak come from the same counts, so the subtitle names a slot that is also among
// the cells. The rows arrive from grid() in the locale's weekday order and are copied in that
// order.
QVariantMap InsightsScreen::whenCard() const {
  const auto& words = report().weekdayHourWords;
  const auto grid = InsightsWeekHeatmap::grid(words, services_.locale);
  QVariantList rows;
  for (const auto& row : grid.rows) {
    QVariantList cells;
    for (const auto& cell : row.cells)
      cells.append(QVariantMap{{QStringLiteral("level"), cell.level}, {QStringLiteral("tooltip"), cell.tooltip}});
    rows.append(QVariantMap{{QStringLiteral("symbol"), row.symbol}, {QStringLiteral("cells"), cells}});
  }
  // grid() uses the same description for its accessible value, but there the missing case is
  // already replaced by a sentence. The optional is needed here to decide whether "Peak: " is put
  // in front.
  const auto peak = InsightsWeekHeatmap::peakDescription(words, services_.locale);
  return {{QStringLiteral("subtitle"), peak ? fill("Peak: %@", {*peak}) : text("No dictations in this range yet")},
          {QStringLiteral("slotLabels"), grid.slotLabels},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("accessibleValue"), grid.accessibleValue}};
}

// A list and not a map, since the tiles share one shape and are told apart by their order. The
// zone is taken from the same clock as the streak card's, so dates on both cards are read alike.
QVariantList InsightsScreen::recordsCard() const {
  QVariantList out;
  // The range-for keeps the returned vector alive until the loop ends, so the references to its
  // tiles stay valid. The spoken line is computed here because QML receives maps and cannot call
  // the method.
  for (const auto& tile : InsightsRecordsCard::tiles(report(), services_.now().timeZone(), services_.locale))
    out.append(QVariantMap{{QStringLiteral("title"), tile.title},
                           {QStringLiteral("systemImage"), tile.systemImage},
                           {QStringLiteral("hue"), tile.hue},
                           {QStringLiteral("value"), tile.value},
                           {QStringLiteral("unit"), tile.unit},
                           {QStringLiteral("detail"), tile.detail},
                           {QStringLiteral("accessibleValue"), tile.accessibleValue()}});
  return out;
}

// Progress is passed as a number for drawing and once more as text for reading. Of a chip, the
// label and the reached flag go to QML; its raw word count stays behind.
QVariantMap InsightsScreen::milestoneCard() const {
  const auto card = InsightsMilestoneCard::card(report(), services_.locale);
  QVariantList chips;
  for (const auto& chip : card.chips)
    chips.append(QVariantMap{{QStringLiteral("label"), chip.label}, {QStringLiteral("reached"), chip.reached}});
  return {{QStringLiteral("subtitle"), card.subtitle},
          {QStringLiteral("progress"), card.progress},
          {QStringLiteral("progressText"), card.progressText},
          {QStringLiteral("target"), card.target},
          {QStringLiteral("toGo"), card.toGo},
          {QStringLiteral("chips"), chips}};
}

// Two kinds of absence pass through here: a missing pill goes through lookOrNull(), and missing
// trend values are handled in the loop below.
QVariantMap InsightsScreen::fixesCard() const {
  const auto card = InsightsFixesCard::card(report(), services_.locale);
  QVariantList trend;
  // A bucket without a rate is appended as an invalid value and not skipped, so the later ones
  // keep their positions: rates 2, none, 3 give three entries with a gap in the middle.
  for (const auto& value : card.trend) trend.append(value ? QVariant(*value) : QVariant());
  return {{QStringLiteral("figure"), card.figure},
          {QStringLiteral("pill"), lookOrNull(card.pill)},
          {QStringLiteral("pillTooltip"), card.pillTooltip},
          {QStringLiteral("trend"), trend},
          {QStringLiteral("footnote"), card.footnote},
          {QStringLiteral("footnoteTooltip"), card.footnoteTooltip}};
}

}  // namespace pellumar::app
