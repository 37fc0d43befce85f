#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The when card's grid of seven weekdays by twelve two-hour slots, shaded by words, and the
// busiest slot that heads it. Rows follow the locale's week; row r of the report's grid is
// weekday r + 1 (0 Sunday) whatever the week's first day. Pure.
namespace InsightsWeekHeatmap {

using Words = std::array<std::array<qint64, storage::InsightsReport::slotsPerDay>, 7>;

struct Cell {
  int level = 0;
  // "Tuesday, 2 PM – 4 PM: 1,234 words"
  QString tooltip;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Row {
  // The weekday index, 0 Sunday.
  int weekday = 0;
  QString symbol;
  std::vector<Cell> cells;
};

struct Grid {
  // Twelve, one per slot: the short label of its first hour for even slots, empty for odd ones.
  QStringList slotLabels;
  std::vector<Row> rows;
  // The peak, or "No dictations in this range yet."
  QString accessibleValue;
};

// The first cell, walking from Sunday and from the first slot, whose words are more than every
// cell before it; none when no cell has a word. So a tie goes to the earliest slot of the week
// counted from Sunday.
struct Peak {
  int weekday = 0;
  int slot = 0;
  friend bool operator==(const Peak&, const Peak&) = default;
};
std::optional<Peak> peak(const Words& words);
// "Tuesday, 2 PM – 4 PM", or none without a peak.
std::optional<QString> peakDescription(const Words& words, const QLocale& locale);

Grid grid(const Words& words, const QLocale& locale);

}  // namespace InsightsWeekHeatmap

}  // namespace pellumar::app
