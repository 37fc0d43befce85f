// The Insights page's report over many dictations: three years of history in New York's calendar
// (two clock changes a year), a dozen applications, every category, shuffled as the store may
// hand them over. Goal: 100,000 dictations in under 200 ms for every range.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QTimeZone>
#include <algorithm>
#include <random>

#include "pellumar/storage/insights/InsightsReport.h"

namespace {

using pellumar::storage::DictationCategories::allCases;
using pellumar::storage::DictationInsightEvent;
using pellumar::storage::InsightCalendar;
using pellumar::storage::InsightsRange;
using pellumar::storage::InsightsReport;

// Times InsightsReport::calculate on a made-up history and judges the median against one fixed
// limit. history() builds the events once per benchmark row, BM_Report repeats the same
// calculation over them, and IterationTimes keeps the spans that the verdict reads. The end time,
// zone and seed are constants, so the input does not move with the day of the run.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(15, 0), QTimeZone("America/New_York"));

// Spreads the events evenly over the 1,095 days before now: with 100,000 the step is 946,080 ms,
// almost 16 minutes, and the last one falls a step short of now. App 0, about one event in twelve,
// has neither identifier nor name.
std::vector<DictationInsightEvent> history(int count, bool withEpochEvent) {
  std::mt19937 random(7);
  const qint64 span = 3LL * 365 * 86'400'000;
  const qint64 first = now.toMSecsSinceEpoch() - span;
  std::vector<DictationInsightEvent> events;
  events.reserve(std::size_t(count) + 1);
  for (int i = 0; i < count; ++i) {
    const qint64 at = first + span * i / count;
    const int app = int(random() % 12);
    events.push_back({QDateTime::fromMSecsSinceEpoch(at, Qt::UTC), double(random() % 60), qint64(random() % 80),
                      qint64(random() % 3), app == 0 ? std::nullopt : std::optional(QStringLiteral("org.example.app%1").arg(app)),
                      app == 0 ? std::nullopt : std::optional(QStringLiteral("Application %1").arg(app)),
                      allCases[random() % allCases.size()], 1});
  }
  std::shuffle(events.begin(), events.end(), random);
  if (withEpochEvent) {
    // Appended after the shuffle, so it comes last in the list though it is the earliest in time.
    // It stretches the history from three years to almost 57.
    events.push_back({QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 5, 3, 0, std::nullopt, std::nullopt,
                      pellumar::storage::DictationCategory::other, 1});
  }
  return events;
}

void BM_Report(benchmark::State& state) {
  const auto events = history(int(state.range(0)), state.range(2) != 0);
  const auto range = pellumar::storage::InsightsRanges::allCases[std::size_t(state.range(1))];
  const InsightCalendar calendar(QTimeZone("America/New_York"));
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    // Only this call is between start and stop; the report is destroyed after the stop, outside
    // the median.
    auto report = InsightsReport::calculate(events, range, now, calendar, std::nullopt);
    times.stop();
    benchmark::DoNotOptimize(report.buckets.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  using pellumar::bench::number;
  // The label's 100,000 is fixed text and holds while each Args row passes that count.
  pellumar::bench::verdict(number("report of 100,000 dictations, range %lld%s, median", static_cast<long long>(state.range(1)),
                                  state.range(2) ? ", one at the epoch" : ""),
                           number("%.1f ms", times.median()), "against the all-time snapshot's 100 ms over as many",
                           "under 200 ms", times.median() < 200);
}
// Ranges: 0 week, 1 month, 2 quarter, 3 all time.
BENCHMARK(BM_Report)
    ->ArgNames({"events", "range", "epochEvent"})
    ->Args({100'000, 0, 0})
    ->Args({100'000, 1, 0})
    ->Args({100'000, 2, 0})
    ->Args({100'000, 3, 0})
    ->Args({100'000, 3, 1})
    ->Args({100'000, 0, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
