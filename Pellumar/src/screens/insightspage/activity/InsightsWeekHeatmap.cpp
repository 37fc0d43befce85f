/*
 * Turns word counts by weekday and two-hour slot into shaded cells with tooltips, and names the
 * busiest slot. The counts stay indexed from Sunday throughout; just the output rows are
 * reordered, by walking the locale's weekday order and looking up counts and names with each
 * index. Cells are graded against the largest count of the whole week, so shades can be compared
 * between rows. The accessible value of the grid comes from the same search for the peak that
 * peakDescription() offers to callers.
 */
#include "screens/insightspage/activity/InsightsWeekHeatmap.h"

#include <algorithm>

#include "screens/insightspage/activity/InsightsCalendarText.h"
#include "screens/insightspage/activity/InsightsHeatLevel.h"
#include "screens/insightspage/InsightsTexts.h"

namespace pellumar::app::InsightsWeekHeatmap {

namespace {
using InsightsCalendarText::WeekdayWidth;
using InsightsTexts::fill;
using InsightsTexts::text;
}  // namespace

std::optional<Peak> peak(const Words& words) {
  std::optional<Peak> kept;
  // Starting from 0 with a strict comparison is what leaves the result empty for a grid of zeros.
  qint64 most = 0;
  for (std::size_t row = 0; row < words.size(); ++row) {
    for (std::size_t slot = 0; slot < words[row].size(); ++slot) {
      if (words[row][slot] > most) {
        most = words[row][slot];
        kept = Peak{static_cast<int>(row), static_cast<int>(slot)};
      }
    }
  }
  return kept;
}

std::optional<QString> peakDescription(const Words& words, const QLocale& locale) {
  const auto found = peak(words);
  if (!found) return std::nullopt;
  const QStringList names = InsightsCalendarText::weekdaySymbols(locale, WeekdayWidth::full);
  // Guards the plain index below, which must not run past a list of fewer than seven names.
  if (found->weekday >= names.size()) return std::nullopt;
  return names[found->weekday] + QStringLiteral(", ") + InsightsCalendarText::slotRange(found->slot, locale);
}

Grid grid(const Words& words, const QLocale& locale) {
  Grid out;
  // A slot spans two hours, so twice its index is its first hour: slot 6 starts at hour 12. The
  // empty strings for odd slots keep the labels in step with the columns.
  for (int slot = 0; slot < storage::InsightsReport::slotsPerDay; ++slot)
    out.slotLabels.append(slot % 2 == 0 ? InsightsCalendarText::hourLabel(2 * slot, locale, true) : QString());

  qint64 largest = 0;
  for (const auto& row : words) largest = std::max(largest, *std::max_element(row.begin(), row.end()));
  // A range depends on the slot alone, so the texts are made once per slot and shared by the seven
  // rows.
  QStringList ranges;
  for (int slot = 0; slot < storage::InsightsReport::slotsPerDay; ++slot)
    ranges.append(InsightsCalendarText::slotRange(slot, locale));
  const QStringList symbols = InsightsCalendarText::weekdaySymbols(locale, WeekdayWidth::shortForm);
  const QStringList names = InsightsCalendarText::weekdaySymbols(locale, WeekdayWidth::full);
  // The weekday is an index into the Sunday-based counts and names, not the row's position on
  // screen. In a week from Monday the first row has index 1. value() gives an empty string if a
  // name is missing.
  for (const int weekday : InsightsCalendarText::weekdayOrder(InsightsCalendarText::firstWeekday(locale))) {
    Row row{weekday, symbols.value(weekday), {}};
    const auto& counts = words[static_cast<std::size_t>(weekday)];
    for (int slot = 0; slot < storage::InsightsReport::slotsPerDay; ++slot) {
      const qint64 value = counts[static_cast<std::size_t>(slot)];
      row.cells.push_back(Cell{insightsHeatLevel(value, largest),
                               fill("%@, %@: %@ words", {names.value(weekday), ranges[slot], locale.toString(value)})});
    }
    out.rows.push_back(std::move(row));
  }
  out.accessibleValue = peakDescription(words, locale).value_or(text("No dictations in this range yet."));
  return out;
}

}  // namespace pellumar::app::InsightsWeekHeatmap
