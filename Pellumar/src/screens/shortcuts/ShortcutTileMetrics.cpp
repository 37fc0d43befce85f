/*
 * Works out sizes that all tiles of a shortcut grid share: make() goes from the row's width to the
 * tile's width, then to a height cap, the header's height and the largest keycap size at which
 * every shortcut still fits. keys() splits a shortcut's text into labels, and keycapRowWidth()
 * adds up their widths through keycapWidth(). Text widths come from the measurer the caller passes
 * in, for which systemFontWidth() has the right signature. No state is kept between calls.
 */
#include "screens/shortcuts/ShortcutTileMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>
#include <cmath>

namespace pellumar::app {

namespace {

// The control, option, shift and command signs, which need no separator after them.
bool isModifierGlyph(QChar character) {
  return character == QChar(0x2303) || character == QChar(0x2325) || character == QChar(0x21E7) ||
         character == QChar(0x2318);
}

// Two is the ceiling: a text that would need three lines still counts as two, so the header's
// height stays bounded.
int lines(double width, double available) { return width > available ? 2 : 1; }

}  // namespace

double ShortcutTileMetrics::systemFontWidth(const QString& text, TileTextFont font, double size) {
  QFont drawn = QGuiApplication::font();
  // A point size must be above zero, hence the floor of 1 under the caller's keycap size.
  drawn.setPointSizeF(font == TileTextFont::title ? 14 : font == TileTextFont::description ? 12 : std::max(size, 1.0));
  if (font != TileTextFont::description) drawn.setWeight(QFont::DemiBold);
  return QFontMetricsF(drawn).horizontalAdvance(text);
}

// Walks the text once, collecting a key's name in `pending`. "Ctrl++" gives "Ctrl" and "+": the
// first plus ends the pending name, the second stands at a key start and is collected as a name
// itself.
QStringList ShortcutTileMetrics::keys(const QString& combo) {
  QStringList result;
  QString pending;
  // True where a key may begin: at the start and right after a separator. A "+" there is the
  // plus key itself ("Ctrl++", "+"), not a separator. A blank inside a key's name belongs to it
  // ("Right Control", "Page Down" are one key each); blanks around a separator do not.
  bool atKeyStart = true;
  const auto endPending = [&] {
    pending = pending.trimmed();
    if (!pending.isEmpty()) result << pending;
    pending.clear();
  };
  for (const QChar character : combo) {
    if (isModifierGlyph(character)) {
      endPending();
      result << QString(character);
      atKeyStart = true;
    } else if (character == QLatin1Char(' ')) {
      // Leading blanks are dropped here; trailing ones are collected and trimmed off in
      // endPending(), so "Ctrl + K" still gives "Ctrl" and "K".
      if (!pending.isEmpty()) pending += character;
    } else if (character == QLatin1Char('+') && !atKeyStart) {
      endPending();
      atKeyStart = true;
    } else {
      pending += character;
      atKeyStart = false;
    }
  }
  endPending();
  // An empty or blank text comes back as its own single label, so the list is never empty and the
  // gap count in keycapRowWidth() never falls below zero.
  if (result.isEmpty()) result << combo;
  return result;
}

double ShortcutTileMetrics::keycapWidth(const QString& label, double keySize, const TileTextMeasurer& measure) {
  if (label.size() < 2) return keySize;
  // A longer label widens its cap but never makes it narrower than a square. At size 50 a text
  // measured as 40.2 gives 30 + 41 = 71.
  return std::max(keySize, 0.6 * keySize + std::ceil(measure(label, TileTextFont::keycap, keySize * 0.35)));
}

double ShortcutTileMetrics::keycapRowWidth(const QString& combo, double keySize, const TileTextMeasurer& measure) {
  const QStringList labels = keys(combo);
  double width = keySize * 0.19 * static_cast<double>(labels.size() - 1);
  for (const auto& label : labels) width += keycapWidth(label, keySize, measure);
  return width;
}

ShortcutTileMetrics ShortcutTileMetrics::make(double rowWidth, double spacing, int columns, bool compact,
                                              std::optional<double> maximumTileHeight, const QStringList& combos,
                                              const std::vector<Header>& headers, const TileTextMeasurer& measure) {
  const int count = columns < 1 ? 1 : columns;
  // A row of 1000 with spacing 20 and 3 columns leaves (1000 - 40) / 3 = 320 for each tile.
  const double tileWidth = std::max(0.0, (rowWidth - (count - 1) * spacing) / count);

  double heightCap = 0;
  if (compact) {
    heightCap = std::clamp(tileWidth * 0.42, 164.0, 180.0);
    // The caller's maximum can only lower the cap, and it counts in compact mode alone.
    if (maximumTileHeight && *maximumTileHeight < heightCap) heightCap = *maximumTileHeight;
  } else {
    heightCap = std::clamp(tileWidth * 0.62, 200.0, 240.0);
  }

  const double textWidth = tileWidth - 32;
  int titleLines = 1;
  int descriptionLines = 1;
  for (const auto& header : headers) {
    titleLines = std::max(titleLines, lines(measure(header.title, TileTextFont::title, 14), textWidth - header.trailing));
    descriptionLines = std::max(
        descriptionLines, lines(measure(header.description, TileTextFont::description, 12), textWidth - header.trailing));
  }
  // With both texts on one line this is 18 + 3 + 15 = 36; with both on two lines it is 69.
  const double headerHeight = 18.0 * titleLines + 3 + 15.0 * descriptionLines;

  const double smallest = compact ? smallestCompactKeySize : smallestKeySize;
  // The header and the smallest key take precedence over the cap: in compact mode a header of 69
  // needs 69 + 88 + 32 = 189, more than the 180 the clamp allows.
  const double tileHeight = std::max(heightCap, headerHeight + 88 + smallest);

  double keySize = smallest;
  // Goes down from the largest size, so the first fit is the best one. A tile of 180 with a header
  // of 36 leaves 56, so 72 to 58 are skipped before any text is measured. If no candidate fits,
  // the smallest size stands.
  for (double candidate = largestKeySize; candidate >= smallest; candidate -= 2) {
    if (candidate > tileHeight - headerHeight - 88) continue;
    const bool fits = std::all_of(combos.begin(), combos.end(), [&](const QString& combo) {
      return keycapRowWidth(combo, candidate, measure) <= textWidth;
    });
    if (fits) {
      keySize = candidate;
      break;
    }
  }
  return {keySize, tileHeight, headerHeight};
}

}  // namespace pellumar::app
