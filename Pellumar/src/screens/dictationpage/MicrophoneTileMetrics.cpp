/*
 * Derives one set of tile sizes from the grid's width and the names it must show.
 */
#include "screens/dictationpage/MicrophoneTileMetrics.h"

#include <algorithm>

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace pellumar::app {

MicrophoneTileMetrics MicrophoneTileMetrics::make(double gridWidth, const QStringList& labels, const Measure& measure) {
  MicrophoneTileMetrics metrics;
  // Three columns have two gaps: a grid of 600 gives (600 - 24) / 3 = 192. A grid narrower than
  // its gaps gives 0 rather than a negative width.
  metrics.tileWidth = std::max((gridWidth - spacing * (columns - 1)) / columns, 0.0);
  metrics.tileHeight = std::clamp(metrics.tileWidth, 210.0, 300.0);
  // For that 192 wide tile the height is raised to 210 and the glyph becomes 210 - 150 = 60.
  metrics.glyphSize = std::clamp(metrics.tileHeight - 150, 44.0, 76.0);
  const double room = metrics.tileWidth - 2 * padding;
  const bool anyTooWide =
      std::any_of(labels.begin(), labels.end(), [&](const QString& label) { return measure(label) > room; });
  metrics.nameHeight = anyTooWide ? twoLineNameHeight : oneLineNameHeight;
  return metrics;
}

double MicrophoneTileMetrics::systemFontWidth(const QString& text) {
  // The grid sets its names in device-independent pixels, as every screen's type is.
  QFont font = QGuiApplication::font();
  font.setPixelSize(14);
  font.setWeight(QFont::DemiBold);
  return QFontMetricsF(font).horizontalAdvance(text);
}

}  // namespace pellumar::app
