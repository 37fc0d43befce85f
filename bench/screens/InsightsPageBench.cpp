// The Insights page rebuilds every card text on each redraw (a new report, a range, a metric or a
// chart-style change): the recap, the four metric cards with their trends and the usage chart's
// tooltips, summary and geometry. Over an all-time report of three years this should stay well
// under a frame; the goal is 5 ms, with the locale's compact formatter made once.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include "pellumar/testing/InertHooks.h"

#include "screens/insightspage/InsightsScreen.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/insights/InsightCalendar.h"

namespace {

using namespace pellumar;
using namespace pellumar::app;

storage::InsightsReport allTime() {
  const QDateTime now(QDate(2026, 6, 15), QTime(16, 0), QTimeZone::utc());
  std::vector<storage::DictationInsightEvent> events;
  for (int back = 3 * 365; back >= 0; --back) {
    for (int i = 0; i < 3; ++i) {
      storage::DictationInsightEvent e;
      e.startedAt = now.addDays(-back).addSecs(-3600 * (i * 3 + 1));
      e.wordCount = 40 + (back * 31 + i * 17) % 200;
      e.durationSeconds = back % 17 == 0 ? 0 : e.wordCount * 0.55;
      e.targetBundleID = QStringLiteral("org.example.App%1").arg(i);
      e.targetAppName = QStringLiteral("App %1").arg(i);
      e.metricsVersion = 2;
      events.push_back(e);
    }
  }
  return storage::InsightsReport::calculate(events, storage::InsightsRange::allTime, now,
                                            storage::InsightCalendar(QTimeZone::utc()), std::nullopt);
}

void BM_InsightsPageCardTexts(benchmark::State& state) {
  const storage::InsightsReport report = allTime();
  InMemorySettingsStore standard;
  InsightsScreen::Services services{standard, report, QLocale(QLocale::English, QLocale::UnitedStates)};
  services.range = [&report] { return report.range; };
  services.now = [] { return QDateTime(QDate(2026, 6, 15), QTime(16, 0)); };
  // The page's texts only: nothing is chosen, reloaded or failing.
  pellumar::testing::setInert(services.errorMessage, services.select, services.refresh, services.selectedInterval);
  InsightsScreen page(std::move(services));
  bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    benchmark::DoNotOptimize(page.recapHeadline());
    benchmark::DoNotOptimize(page.recapDetail());
    benchmark::DoNotOptimize(page.metricCards());
    benchmark::DoNotOptimize(page.usage());
    benchmark::DoNotOptimize(page.chartGeometry(800, 200));
    times.stop();
  }
  bench::verdict("Insights page texts, p99", bench::number("%.2f ms", times.p99()), "against a 60 Hz frame's 16.7 ms",
                 "under 5 ms", times.p99() < 5);
}
BENCHMARK(BM_InsightsPageCardTexts)->Unit(benchmark::kMillisecond);

}  // namespace
