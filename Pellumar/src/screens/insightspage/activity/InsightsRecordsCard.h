#pragma once

#include <QLocale>
#include <QTimeZone>
#include <QString>
#include <vector>

#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The "Personal records" card: four all-time bests (best day, longest and fastest dictation,
// longest streak) as tiles. A record not yet set shows an em dash and keeps its unit. Pure.
namespace InsightsRecordsCard {

struct Tile {
  QString title;
  QString systemImage;
  QString hue;  // the name of an insights colour of the design system
  QString value;
  QString unit;    // empty for none
  QString detail;  // the tooltip and the end of the spoken value; empty for none
  // The value, the unit and the detail, those present, as one spoken line.
  QString accessibleValue() const;
  friend bool operator==(const Tile&, const Tile&) = default;
};

// In the order the grid fills, row by row. Dates and times are read in `zone`, the calendar's.
std::vector<Tile> tiles(const storage::InsightsReport& report, const QTimeZone& zone, const QLocale& locale);

}  // namespace InsightsRecordsCard

}  // namespace pellumar::app
