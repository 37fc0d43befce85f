// Renders the usage card to PNG files for a look by eye: both themes and both chart styles over a
// full week (also at one pixel a point), and the edge states (a quiet first day with one
// application, nothing yet, a long all-time range with gaps and big numbers).
// Usage: PellumarShareCardPictures --out <folder>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "sharecard/ShareCardFixtures.h"
#include "screens/sharecard/ShareHighlightCard.h"

namespace {

using namespace pellumar::app;
using namespace pellumar::app::sharecardtest;

// A coloured rounded square with a letter, in place of an installed application's icon.
std::optional<QImage> letterIcon(const QString& bundleIdentifier) {
  static const QColor colours[] = {QColor(0x3B, 0x82, 0xF6), QColor(0xF5, 0xA5, 0x24), QColor(0x22, 0xC5, 0x5E),
                                   QColor(0xEF, 0x44, 0x44)};
  if (bundleIdentifier.endsWith(QStringLiteral("slack"))) return std::nullopt;  // shows the placeholder
  QImage icon(128, 128, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colours[qHash(bundleIdentifier) % 4]);
  painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(64);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRectF(8, 8, 112, 112), Qt::AlignCenter, bundleIdentifier.section(QLatin1Char('.'), -1).left(1).toUpper());
  return icon;
}

bool save(const QString& folder, const QString& name, const ShareCardSummary& summary, const ShareCardDetails& details,
          ShareCardTheme theme, ShareCardChartStyle style, const ShareCardSurroundings& surroundings, qreal scale = 2) {
  const QImage card = renderShareHighlightCard(summary, details, theme, style, scale, surroundings);
  const auto png = shareHighlightCardPNG(card);
  QFile file(QDir(folder).filePath(name + QStringLiteral(".png")));
  if (!png || !file.open(QIODevice::WriteOnly) || file.write(*png) != png->size()) {
    std::fprintf(stderr, "could not write %s\n", qPrintable(file.fileName()));
    return false;
  }
  std::printf("%s\n", qPrintable(file.fileName()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("The folder the pictures go to."),
                               QStringLiteral("folder"));
  parser.addOption(out);
  parser.process(app);
  const QString folder = parser.value(out);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return 2;

  ShareCardSurroundings surroundings;
  surroundings.today = QDate(2026, 12, 14);
  surroundings.locale = english;
  surroundings.appIcon = letterIcon;
  // The product logo as the application ships it, when the picture is made in a source tree.
  const QImage logo(QStringLiteral(PELLUMAR_SHARE_CARD_LOGO));
  if (!logo.isNull()) surroundings.logo = logo;

  bool ok = true;
  for (const auto theme : ShareCardThemes::allCases) {
    for (const auto style : ShareCardChartStyles::allCases) {
      ok &= save(folder, QStringLiteral("week-%1-%2").arg(toString(theme), toString(style)), weekSummary(),
                 weekDetails(), theme, style, surroundings);
    }
  }

  // At one pixel a point, as a preview draws it at about that size.
  for (const auto theme : ShareCardThemes::allCases) {
    ok &= save(folder, QStringLiteral("week-%1-bars-1x").arg(toString(theme)), weekSummary(), weekDetails(), theme,
               ShareCardChartStyle::bars, surroundings, 1);
  }

  // The first day: nothing to compare, one application, one period.
  ShareCardDetails first;
  first.rangeTitle = QStringLiteral("Last 30 days");
  first.dateSpan = QStringLiteral("Nov 15 \u2013 Dec 14");
  first.dictationCount = 1;
  first.topApps = {{QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 42}};
  first.chart = dailyChart({42});
  for (const auto theme : ShareCardThemes::allCases) {
    ok &= save(folder, QStringLiteral("first-day-%1-line").arg(toString(theme)), ShareCardSummary(42, 0, 1, 1), first,
               theme, ShareCardChartStyle::line, surroundings);
  }
  // Nothing yet at all.
  ShareCardDetails empty;
  empty.rangeTitle = QStringLiteral("Last 7 days");
  ok &= save(folder, QStringLiteral("empty-graphite-bars"), ShareCardSummary(), empty, ShareCardTheme::graphite,
             ShareCardChartStyle::bars, surroundings);

  // All time: months with gaps, ten-character totals, a fall against the earlier period.
  ShareCardDetails allTime = weekDetails();
  allTime.rangeTitle = QStringLiteral("All time");
  allTime.dateSpan = QStringLiteral("Since Mar 2023");
  allTime.wordsChangePercent = -12;
  allTime.comparisonLabel = QStringLiteral("30 days ago");
  allTime.topApps[0].name = QStringLiteral("A remarkably long application name that cannot fit");
  allTime.topApps[0].words = 4'812'345;
  allTime.topApps[1].words = 1'250'000;
  allTime.chart = dailyChart({120'000, 340'000, std::nullopt, std::nullopt, 410'000, 380'000, 520'000, 610'000,
                              std::nullopt, 450'000, 700'000, 860'000, 790'000, 910'000, 1'050'000, 990'000,
                              1'200'000, 1'340'000, std::nullopt});
  allTime.chart.interval = ShareCardChartData::Interval::month;
  for (const auto style : ShareCardChartStyles::allCases) {
    ok &= save(folder, QStringLiteral("all-time-paper-%1").arg(toString(style)),
               ShareCardSummary(12'345'678, 163, 230, 31), allTime, ShareCardTheme::paper, style, surroundings);
  }
  return ok ? 0 : 1;
}
