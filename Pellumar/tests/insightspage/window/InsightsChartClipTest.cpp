// The Insights page's charts under the renderer the window is drawn with (the software renderer
// here, as on the desktops that run Qt Quick on it): a chart scrolled out of the page's scroll
// area leaves nothing of itself over the page header above the area, and a chart in view draws.
#include <gtest/gtest.h>

#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/testing/fakes/FakeDesktopAppearance.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "screens/insightspage/InsightsScreen.h"
#include "insightspage/window/MonthOfUse.h"

namespace pellumar::app {
namespace {

// The header's colour, which no chart uses.
const QColor headerColour(255, 0, 255);

// The page header over the top 160 of the scene, and under it the page's scroll area, scrolled so
// that its one chart lies at `chartY` in the area: at -240 it is wholly above the area, in the
// header's rows.
const char* const scene = R"(
import QtQuick
import Pellumar.Design
import Pellumar.Settings

Rectangle {
    id: scene
    required property QtObject page
    property string chart: "usage"
    property real chartY: -240
    readonly property Item drawn: charts.item
    width: 480
    height: 420
    color: "white"
    Rectangle { width: parent.width; height: 160; color: "#ff00ff" }
    Flickable {
        y: 160
        width: parent.width
        height: 260
        clip: true
        contentHeight: 1000
        contentY: 300 - scene.chartY
        Loader {
            id: charts
            x: 20
            y: 300
            width: 440
            height: 200
            sourceComponent: scene.chart === "usage" ? usage : scene.chart === "sparkline" ? sparkline : ring
        }
    }
    Component { id: usage; InsightsUsageChart { page: scene.page } }
    Component { id: sparkline; InsightsSparkline { drawing: scene.page; style: "line"; hue: VornTokens.insights.green; series: [3, 8, 5, 12, 9, 14, 6, 11] } }
    Component { id: ring; InsightsProgressRing { progress: 0.7 } }
}
)";

// How many pixels of `picture` (of a scene 480 points wide) inside `area` (in points) are `colour`,
// or, with `near`, within a small distance of it (the edges of a smooth line blend into what is
// under them).
int countPixels(const QImage& picture, const QRectF& area, const QColor& colour, bool near) {
  const qreal scale = picture.width() / 480.0;
  const QRect pixels = QRectF(area.topLeft() * scale, area.size() * scale).toAlignedRect() & picture.rect();
  int count = 0;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      const QColor seen = picture.pixelColor(x, y);
      const int distance = std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                           std::abs(seen.blue() - colour.blue());
      if (near ? distance <= 60 : distance == 0) ++count;
    }
  }
  return count;
}

// Whether all of the header's pixels are the header's colour.
bool headerUntouched(const QImage& picture) {
  const qreal scale = picture.width() / 480.0;
  return countPixels(picture, QRectF(0, 0, 480, 160), headerColour, false) == qRound(480 * scale) * qRound(160 * scale);
}

class InsightsChartClipTest : public ::testing::TestWithParam<const char*> {
 protected:
  // The scene with the chart at `chartY` in the scroll area from its first frame.
  void show(double chartY) {
    ASSERT_TRUE(scratch.isValid());
    QFile source(scratch.filePath(QStringLiteral("ChartScene.qml")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write(scene) > 0);
    source.close();
    page.chooseChartStyle(QStringLiteral("line"));
    design::DesignSystem::addImportPath(*view.engine());
    view.setInitialProperties({{QStringLiteral("page"), QVariant::fromValue(static_cast<QObject*>(&page))},
                               {QStringLiteral("chart"), QString::fromLatin1(GetParam())},
                               {QStringLiteral("chartY"), chartY}});
    view.setSource(QUrl::fromLocalFile(source.fileName()));
    ASSERT_NE(view.rootObject(), nullptr) << qPrintable(view.errors().isEmpty() ? QString() : view.errors().first().toString());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  // The chart, once it has grown into place (the usage chart draws its line in as it shows).
  QQuickItem* grownChart() {
    auto* chart = view.rootObject()->property("drawn").value<QQuickItem*>();
    if (!chart) return nullptr;
    const int grown = chart->metaObject()->indexOfProperty("grown");
    if (grown >= 0 && !QTest::qWaitFor([&] { return chart->property("grown").toBool(); })) return nullptr;
    return chart;
  }

  QColor ink(QQuickItem* chart) const {
    return chart->property("ink").value<QColor>();
  }

  const QDateTime now = QDateTime(QDate(2026, 6, 15), QTime(16, 30), QTimeZone::utc());
  const storage::InsightsReport report = testing::monthOfUse(now);
  InMemorySettingsStore standard;
  InsightsScreen page{[this] {
    InsightsScreen::Services services{standard, report, QLocale(QLocale::English, QLocale::UnitedStates)};
    services.range = [this] { return report.range; };
    services.errorMessage = [] { return QString(); };
    services.select = [](storage::InsightsRange) {};
    services.refresh = [] {};
    services.now = [this] { return now; };
    services.selectedInterval = [] { return std::optional<storage::DateInterval>(); };
    return services;
  }()};
  QTemporaryDir scratch;
  QQuickView view;
};

TEST_P(InsightsChartClipTest, AChartAboveTheScrollAreaLeavesTheHeaderAsItIs) {
  ASSERT_NO_FATAL_FAILURE(show(-240));
  QQuickItem* chart = grownChart();
  ASSERT_NE(chart, nullptr);
  const QImage picture = view.grabWindow();
  EXPECT_TRUE(headerUntouched(picture)) << "the chart painted over the header";
  EXPECT_EQ(countPixels(picture, QRectF(0, 160, 480, 260), ink(chart), true), 0) << "the chart shows in the scroll area";
}

TEST_P(InsightsChartClipTest, AChartHalfUnderTheHeaderDrawsOnlyInTheScrollArea) {
  ASSERT_NO_FATAL_FAILURE(show(-100));
  QQuickItem* chart = grownChart();
  ASSERT_NE(chart, nullptr);
  const QImage picture = view.grabWindow();
  EXPECT_TRUE(headerUntouched(picture)) << "the chart painted over the header";
}

TEST_P(InsightsChartClipTest, AChartInTheScrollAreaDraws) {
  ASSERT_NO_FATAL_FAILURE(show(20));
  QQuickItem* chart = grownChart();
  ASSERT_NE(chart, nullptr);
  const QImage picture = view.grabWindow();
  EXPECT_GT(countPixels(picture, QRectF(20, 180, 440, 200), ink(chart), true), 50) << "the chart's ink does not show";
  EXPECT_TRUE(headerUntouched(picture));
}

// On the light card the charts' bright hues (the fixes card's green, the usage chart's blue, the
// milestone ring's violet) are deepened until their marks stand out 3:1, and each chart draws in
// that colour.
TEST_P(InsightsChartClipTest, AChartsMarksStandOutFromTheLightCard) {
  platform::FakeDesktopAppearance light(platform::DesktopColorScheme::light);
  design::VornTokens::useDesktopAppearance(&light);
  ASSERT_NO_FATAL_FAILURE(show(20));
  QQuickItem* chart = grownChart();
  ASSERT_NE(chart, nullptr);
  const QColor drawn = ink(chart);
  const VornColor mark = VornColor::rgb(drawn.redF(), drawn.greenF(), drawn.blueF());
  const VornColor card = VornDesign::Insights::card.resolved(Appearance::light);
  const VornColor well = VornDesign::Insights::well.resolved(Appearance::light);
  EXPECT_GE(ContrastRatio::between(mark, card), ContrastRatio::nonTextMinimum) << drawn.name().toStdString();
  if (QString::fromLatin1(GetParam()) == QLatin1String("ring")) {
    EXPECT_GE(ContrastRatio::between(mark, well), ContrastRatio::nonTextMinimum) << drawn.name().toStdString();
  }
  EXPECT_GT(countPixels(view.grabWindow(), QRectF(20, 180, 440, 200), drawn, true), 50) << "the chart's ink does not show";
  view.close();
  design::VornTokens::useDesktopAppearance(nullptr);
}

// The usage chart's line and area, a metric card's line and the milestone card's ring.
INSTANTIATE_TEST_SUITE_P(Charts, InsightsChartClipTest, ::testing::Values("usage", "sparkline", "ring"));

}  // namespace
}  // namespace pellumar::app
