#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace pellumar::app {

// The sizes shared by every tile of the microphone grid, from the grid's measured width: three
// equal columns, a square-ish tile between 210 and 300 high, a glyph that grows with the tile, and
// room for one or two lines of name depending on whether every name fits on one line.
struct MicrophoneTileMetrics {
  // The drawn width of a text as one line in the tile's name font (14 points, semibold).
  using Measure = std::function<double(const QString& text)>;

  double tileWidth = 0;
  double tileHeight = 0;
  double glyphSize = 0;
  double nameHeight = 0;

  static constexpr int columns = 3;
  static constexpr double spacing = 12;
  static constexpr double padding = 16;
  static constexpr double oneLineNameHeight = 18;
  static constexpr double twoLineNameHeight = 36;

  // `labels` are the names shown in the tiles, the system-default tile's first. Measuring stops
  // at the first label that is too wide, as the grid redraws often.
  static MicrophoneTileMetrics make(double gridWidth, const QStringList& labels, const Measure& measure);

  // The system font's width, as the grid draws the names.
  static double systemFontWidth(const QString& text);

  friend bool operator==(const MicrophoneTileMetrics&, const MicrophoneTileMetrics&) = default;
};

}  // namespace pellumar::app
