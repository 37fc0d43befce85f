/*
 * Turns the share card's two choices into raw texts, enum values and translated titles, and maps a
 * theme to its colours. Each choice has one table serving both directions, so writing and reading
 * stay in step. A text no table entry matches becomes the fixed default, and both palettes are
 * built once and handed out by reference.
 */
#include "screens/sharecard/ShareCardTheme.h"

#include <QCoreApplication>

#include "pellumar/core/base/EnumTable.h"

namespace pellumar::app {

namespace {
// A choice saved earlier is matched against these texts: renaming one would make the old saved
// value read back as the default.
constexpr auto themeTable = makeEnumTable<ShareCardTheme>({{ShareCardTheme::graphite, "graphite"},
                                                          {ShareCardTheme::paper, "paper"}});
constexpr auto chartStyleTable = makeEnumTable<ShareCardChartStyle>({{ShareCardChartStyle::bars, "bars"},
                                                                    {ShareCardChartStyle::line, "line"}});

// Opacity runs from 0 to 1: white(0.06) has an alpha of about 15 out of 255.
QColor white(qreal opacity) {
  QColor out(Qt::white);
  out.setAlphaF(static_cast<float>(opacity));
  return out;
}

QColor rgb(int red, int green, int blue, qreal opacity = 1) {
  QColor out(red, green, blue);
  out.setAlphaF(static_cast<float>(opacity));
  return out;
}
}  // namespace

QString toString(ShareCardTheme theme) { return themeTable.toString(theme); }
QString toString(ShareCardChartStyle style) { return chartStyleTable.toString(style); }

ShareCardTheme shareCardThemeFromString(const QString& rawValue) {
  return themeTable.fromString(rawValue).value_or(ShareCardTheme::graphite);
}

ShareCardChartStyle shareCardChartStyleFromString(const QString& rawValue) {
  return chartStyleTable.fromString(rawValue).value_or(ShareCardChartStyle::bars);
}

QString title(ShareCardTheme theme) {
  return QCoreApplication::translate("ShareHighlightCard", theme == ShareCardTheme::paper ? "Paper" : "Graphite");
}

QString title(ShareCardChartStyle style) {
  return QCoreApplication::translate("ShareHighlightCard", style == ShareCardChartStyle::line ? "Line" : "Bars");
}

const ShareCardPalette& palette(ShareCardTheme theme) {
  // Function-local statics are built on the first call and live until the program ends, so a
  // caller may keep the returned reference. Designated initializers must follow the order in which
  // the struct declares its fields.
  static const ShareCardPalette graphite{
      .background = rgb(20, 20, 22),
      .swatchBorder = rgb(58, 58, 62),
      .panel = rgb(28, 28, 31),
      .panelLine = white(0.06),
      .text = rgb(244, 244, 245),
      .muted = rgb(142, 142, 147),
      .faint = rgb(92, 92, 97),
      .track = rgb(42, 42, 46),
      .chart = rgb(61, 139, 246),
      .apps = rgb(139, 128, 245),
      .good = rgb(50, 215, 75),
      .goodFill = rgb(50, 215, 75, 0.13),
      .bad = rgb(255, 159, 10),
      .badFill = rgb(255, 159, 10, 0.14),
  };
  static const ShareCardPalette paper{
      .background = rgb(246, 245, 242),
      .swatchBorder = rgb(216, 214, 208),
      .panel = white(1),
      .panelLine = rgb(231, 229, 224),
      .text = rgb(28, 28, 30),
      .muted = rgb(110, 110, 115),
      .faint = rgb(161, 161, 166),
      .track = rgb(236, 235, 231),
      .chart = rgb(47, 111, 224),
      .apps = rgb(107, 92, 231),
      .good = rgb(31, 157, 85),
      .goodFill = rgb(226, 243, 232),
      .bad = rgb(184, 98, 0),
      .badFill = rgb(251, 238, 221),
  };
  return theme == ShareCardTheme::paper ? paper : graphite;
}

}  // namespace pellumar::app
