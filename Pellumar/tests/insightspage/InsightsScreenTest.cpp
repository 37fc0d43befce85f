/*
 * Drives an InsightsScreen without a window, over a settings store in memory and callbacks in
 * place of a view model. The rig owns the store, the report and the error text, and page() wires
 * them into the Services the screen is built from; the ranges and refreshes the screen asks for
 * come back as records in the rig. A test fills the rig, makes the page, acts on it, then reads
 * the page's answers or the records. Clock and locale are fixed, so the expected texts do not
 * change with the day of the run.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "screens/insightspage/InsightsScreen.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using storage::InsightsMetric;
using storage::InsightsRange;
using storage::InsightsReport;

// The page over a report of the test's own, with what it asks of the view model recorded.
struct ScreenRig {
  InMemorySettingsStore standard;
  InsightsReport report;
  QString error;
  std::vector<InsightsRange> selected;
  int refreshes = 0;

  // The callbacks capture this rig by pointer, so it must be neither moved nor destroyed while the
  // page lives. The tests declare the rig before the page, and locals are destroyed in reverse
  // order, so the page goes first.
  std::unique_ptr<InsightsScreen> page() {
    InsightsScreen::Services services{standard, report, QLocale(QLocale::English, QLocale::UnitedStates)};
    // The range is the report's own, as the model's is once the report is worked out.
    services.range = [this] { return report.range; };
    services.errorMessage = [this] { return error; };
    // The choice is recorded and nothing more: report.range stays as it was, so the page goes on
    // seeing the old range.
    services.select = [this](InsightsRange range) { selected.push_back(range); };
    services.refresh = [this] { ++refreshes; };
    services.now = [] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); };
    services.selectedInterval = [] { return std::optional<storage::DateInterval>(); };
    return std::make_unique<InsightsScreen>(std::move(services));
  }
};

storage::InsightsBucket bucket(int day, qint64 words) {
  storage::InsightsBucket b;
  b.start = b.end = QDateTime(QDate(2026, 6, day), QTime(0, 0));
  b.totals.totals.count = words > 0 ? 1 : 0;
  b.totals.totals.words = words;
  return b;
}

TEST(InsightsScreenTest, TheThreeChoicesAreReadOnceByRawValueAndWrittenOnlyWhenChanged) {
  struct Case {
    const char* name;
    std::optional<QString> metric, breakdown, style;
    const char* expectedMetric;
    const char* expectedBreakdown;
    const char* expectedStyle;
  };
  // "Words" and "Apps" differ from the accepted texts in the case of one letter, so matching has
  // to be exact.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, std::nullopt, "words", "apps", "line"},
      {"stored choices", QStringLiteral("sessions"), QStringLiteral("categories"), QStringLiteral("bars"), "sessions",
       "categories", "bars"},
      {"unknown texts", QStringLiteral("Words"), QStringLiteral("Apps"), QStringLiteral("area"), "words", "apps", "line"},
      {"fixes chart as words", QStringLiteral("fixes"), std::nullopt, std::nullopt, "words", "apps", "line"},
  };
  for (const auto& c : cases) {
    ScreenRig rig;
    if (c.metric) rig.standard.setString(QStringLiteral("insights.metric"), *c.metric);
    if (c.breakdown) rig.standard.setString(QStringLiteral("insights.breakdown"), *c.breakdown);
    if (c.style) rig.standard.setString(QStringLiteral("insights.chartStyle"), *c.style);
    // Taken after the case's own texts are stored and before the page exists, so a key the page
    // adds while starting up shows as a difference.
    const QStringList before = rig.standard.allKeys();
    auto page = rig.page();
    EXPECT_EQ(page->metricName(), QString::fromLatin1(c.expectedMetric)) << c.name;
    EXPECT_EQ(page->breakdownName(), QString::fromLatin1(c.expectedBreakdown)) << c.name;
    EXPECT_EQ(page->chartStyleName(), QString::fromLatin1(c.expectedStyle)) << c.name;
    EXPECT_EQ(rig.standard.allKeys(), before) << c.name << ": nothing is written at first";
  }
  ScreenRig rig;
  rig.standard.setString(QStringLiteral("insights.chartStyle"), QStringLiteral("area"));
  auto page = rig.page();
  QSignalSpy style(page.get(), &InsightsScreen::chartStyleChanged);
  // The odd text already reads as line, so picking line is no change: no signal and no write.
  page->chooseChartStyle(QStringLiteral("line"));
  EXPECT_EQ(style.count(), 0);
  EXPECT_EQ(rig.standard.stringValue(QStringLiteral("insights.chartStyle")), QStringLiteral("area"))
      << "the odd text stays until the user picks a style";
  page->chooseChartStyle(QStringLiteral("bars"));
  page->chooseBreakdown(QStringLiteral("categories"));
  page->chooseMetric(QStringLiteral("minutes"));
  // Not a metric the page knows, so the minutes chosen just before must survive.
  page->chooseMetric(QStringLiteral("hours"));
  EXPECT_EQ(style.count(), 1);
  EXPECT_EQ(rig.standard.stringValue(QStringLiteral("insights.chartStyle")), QStringLiteral("bars"));
  EXPECT_EQ(rig.standard.stringValue(QStringLiteral("insights.breakdown")), QStringLiteral("categories"));
  EXPECT_EQ(rig.standard.stringValue(QStringLiteral("insights.metric")), QStringLiteral("minutes"));
  // Back on the page: the choices are still there.
  auto again = rig.page();
  EXPECT_EQ(again->breakdownName(), QStringLiteral("categories"));
  EXPECT_EQ(again->metricName(), QStringLiteral("minutes"));
}

TEST(InsightsScreenTest, RangesGoToTheModelAndTheColumnWidthDecidesThePairsAndTheCardRows) {
  ScreenRig rig;
  auto page = rig.page();
  page->appeared();
  EXPECT_EQ(rig.refreshes, 1);
  page->selectRange(QStringLiteral("quarter"));
  // There is no such range, so select must not be called for it.
  page->selectRange(QStringLiteral("year"));
  EXPECT_EQ(rig.selected, (std::vector<InsightsRange>{InsightsRange::quarter}));
  QStringList titles;
  for (const QVariant& range : InsightsScreen::ranges()) titles << range.toMap().value(QStringLiteral("title")).toString();
  EXPECT_EQ(titles, QStringList({"Last 7 days", "Last 30 days", "Last 90 days", "All time"}));

  EXPECT_TRUE(page->pairsSideBySide()) << "the first layout, before any measurement";
  // Two limits, each tried one below and at its value: pairs need 740, a single row of cards needs
  // 720. At 739 the pairs are stacked while the cards still share a row.
  const struct {
    double width;
    bool pairs;
    bool oneRow;
  } widths[] = {{739, false, true}, {740, true, true}, {719, false, false}, {720, false, true}};
  for (const auto& w : widths) {
    page->setContentWidth(w.width);
    EXPECT_EQ(page->pairsSideBySide(), w.pairs) << w.width;
    EXPECT_EQ(page->metricCardsInOneRow(), w.oneRow) << w.width;
  }
  // The figures fit a gap of 16 between the two columns: (740 - 16) * 1.35 / 2.35 = 415.9, rounded
  // to 416. At 757 with equal shares, 741 / 2 = 370.5 goes up to 371.
  EXPECT_EQ(InsightsScreen::leadingWidth(740, 1.35), 416);
  EXPECT_EQ(InsightsScreen::leadingWidth(740, 1), 362);
  EXPECT_EQ(InsightsScreen::leadingWidth(1000, 1.35), 565);
  EXPECT_EQ(InsightsScreen::leadingWidth(1000, 1), 492);
  EXPECT_EQ(InsightsScreen::leadingWidth(757, 1), 371);
}

TEST(InsightsScreenTest, TheChartAndTheRecapFollowTheReportOnScreen) {
  ScreenRig rig;
  rig.report.range = InsightsRange::week;
  rig.report.bucketSize = storage::InsightsBucketSize::day;
  // The days get 100, 200, 300, 0, 500, 600 and 700 words. The 2400 words and the 6 dictations set
  // below are their sums, to be kept in step by hand.
  for (int day = 9; day <= 15; ++day) rig.report.buckets.push_back(bucket(day, day == 12 ? 0 : 100 * (day - 8)));
  rig.report.current.totals.words = 2400;
  rig.report.current.totals.count = 6;
  auto page = rig.page();
  QSignalSpy changed(page.get(), &InsightsScreen::reportChanged);
  EXPECT_EQ(page->recapHeadline(), QStringLiteral("2.4K words in the last 7 days."));
  rig.error = QStringLiteral("The history could not be opened.");
  page->reload();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(page->errorMessage(), QStringLiteral("The history could not be opened."));

  // Largest 700: three steps of 250 (axis 750) rather than four of 200 (800).
  const QVariantMap geometry = page->chartGeometry(444, 224);
  QStringList labels;
  for (const QVariant& line : geometry.value(QStringLiteral("grid")).toList())
    labels << line.toMap().value(QStringLiteral("label")).toString();
  EXPECT_EQ(labels, QStringList({"0", "250", "500", "750"}));
  QStringList dates;
  for (const QVariant& date : geometry.value(QStringLiteral("dates")).toList())
    dates << date.toMap().value(QStringLiteral("text")).toString();
  EXPECT_EQ(dates, QStringList({"Jun 9", "Jun 11", "Jun 13", "Jun 15"}));
  EXPECT_TRUE(geometry.value(QStringLiteral("line")).toString().startsWith(QStringLiteral("M 44.00 ")));
  // The plot starts at x = 44 and is 444 - 44 = 400 wide, so seven points lie 400 / 6 = 66.7 apart
  // and index 3 is at x = 244.
  EXPECT_EQ(page->chartHover(44 + 400.0 / 6 * 3, 50, 444, 224), 3);
  EXPECT_EQ(page->chartHover(20, 50, 444, 224), -1);
  EXPECT_EQ(page->usage().value(QStringLiteral("tooltips")).toList().value(3).toString(),
            QStringLiteral("Fri, Jun 12 \u00b7 <b>0 words</b>"));
  // 2400 / 7 = 342.9: the empty 12 June counts as a day. Over the six days with words it would be
  // 400.
  EXPECT_EQ(page->usage().value(QStringLiteral("subtitle")).toString(), QStringLiteral("Avg 343 words per day"));

  page->chooseChartStyle(QStringLiteral("bars"));
  // Bars split the 400 into seven slots of 57.1 instead of six gaps. This x is 56.6 into the plot,
  // still the first bar, though at the line's spacing it would be nearer the second point.
  EXPECT_EQ(page->chartHover(44 + 400.0 / 7 * 0.99, 50, 444, 224), 0);
  // The missing middle value keeps its place as a bar with a null level, so the value after it
  // does not slide left.
  const QVariantMap spark = page->sparkline({1.0, QVariant(), 3.0}, 100, 42, false);
  EXPECT_EQ(spark.value(QStringLiteral("bars")).toList().size(), 3);
  EXPECT_TRUE(spark.value(QStringLiteral("bars")).toList().value(1).toMap().value(QStringLiteral("level")).isNull());
}

}  // namespace
}  // namespace pellumar::app
