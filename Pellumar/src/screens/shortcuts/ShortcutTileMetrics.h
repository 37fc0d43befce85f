#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace pellumar::app {

// The text fonts the tile metrics measure with: the tile's title (14 semibold), its description
// (12 regular), and a keycap label (semibold at the given size).
enum class TileTextFont { title, description, keycap };

// Answers the drawn width of a text in one of the tile fonts; `size` is the point size of a
// keycap label and is ignored for the other two.
using TileTextMeasurer = std::function<double(const QString& text, TileTextFont font, double size)>;

// The shared sizes of a grid of shortcut tiles: one keycap size, one tile height and one header
// height, so that every tile looks alike and every shortcut's keys fit its tile.
struct ShortcutTileMetrics {
  struct Header {
    QString title;
    QString description;
    // Room taken at the trailing end of the header by an accessory (the hold tile's switch).
    double trailing = 0;
  };

  double keySize = 0;
  double tileHeight = 0;
  double headerHeight = 0;

  static constexpr double largestKeySize = 72;
  static constexpr double smallestKeySize = 30;
  static constexpr double smallestCompactKeySize = 32;

  static ShortcutTileMetrics make(double rowWidth, double spacing, int columns, bool compact,
                                  std::optional<double> maximumTileHeight, const QStringList& combos,
                                  const std::vector<Header>& headers, const TileTextMeasurer& measure);

  // The keycap labels of a shortcut's text: a modifier glyph is a key of its own, a blank or a
  // "+" between keys separates them, and a "+" that is itself the key (the last character, or
  // one that follows a separator) is kept as its key.
  static QStringList keys(const QString& combo);

  // The system font's widths, as the screen draws the tiles' texts.
  static double systemFontWidth(const QString& text, TileTextFont font, double size);

  // Widths as the tiles draw them, for the screen and the tests alike.
  static double keycapWidth(const QString& label, double keySize, const TileTextMeasurer& measure);
  static double keycapRowWidth(const QString& combo, double keySize, const TileTextMeasurer& measure);

  friend bool operator==(const ShortcutTileMetrics&, const ShortcutTileMetrics&) = default;
};

}  // namespace pellumar::app
