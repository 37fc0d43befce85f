#pragma once

#include <QColor>
#include <QString>
#include <array>

namespace pellumar::app {

// The card's colour theme; stored under "share.cardTheme" as its raw value.
enum class ShareCardTheme { graphite, paper };
// How the activity panel draws the periods; stored under "share.chart" as its raw value.
enum class ShareCardChartStyle { bars, line };

namespace ShareCardThemes {
inline constexpr std::array<ShareCardTheme, 2> allCases{ShareCardTheme::graphite, ShareCardTheme::paper};
}  // namespace ShareCardThemes
namespace ShareCardChartStyles {
inline constexpr std::array<ShareCardChartStyle, 2> allCases{ShareCardChartStyle::bars, ShareCardChartStyle::line};
}  // namespace ShareCardChartStyles

// The keys the two choices are kept under in the standard store.
inline const QString shareCardThemeKey = QStringLiteral("share.cardTheme");
inline const QString shareCardChartStyleKey = QStringLiteral("share.chart");

// "graphite", "paper"; "bars", "line". The raw value is also the id.
QString toString(ShareCardTheme theme);
QString toString(ShareCardChartStyle style);
// The stored text read back: exactly a raw value, else the default (graphite, bars). Case
// matters: "Paper" is graphite.
ShareCardTheme shareCardThemeFromString(const QString& rawValue);
ShareCardChartStyle shareCardChartStyleFromString(const QString& rawValue);
// Translated: "Graphite", "Paper"; "Bars", "Line".
QString title(ShareCardTheme theme);
QString title(ShareCardChartStyle style);

// The fourteen colour roles of a theme, sRGB.
struct ShareCardPalette {
  QColor background;
  QColor swatchBorder;
  QColor panel;
  QColor panelLine;
  QColor text;
  QColor muted;
  QColor faint;
  QColor track;
  QColor chart;
  QColor apps;
  QColor good;
  QColor goodFill;
  QColor bad;
  QColor badFill;
};

const ShareCardPalette& palette(ShareCardTheme theme);

}  // namespace pellumar::app
