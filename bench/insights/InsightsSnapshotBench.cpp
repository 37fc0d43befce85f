// The all-time usage snapshot over many dictations: three years of history in New York's calendar
// (two clock changes a year), a dozen applications, every category. Goal: 100,000 dictations in
// under 100 ms.
#include <benchmark/benchmark.h>

#include "support/Verdict.h"

#include <QTimeZone>
#include <algorithm>
#include <random>

#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

namespace {

using pellumar::storage::DictationCategories::allCases;
using pellumar::storage::DictationInsightEvent;
using pellumar::storage::InsightCalendar;
using pellumar::storage::LocalInsightsSnapshot;

// Times LocalInsightsSnapshot::calculate on made-up histories of different sizes and orders, and
// judges each median against a limit that grows with the number of events. history() prepares the
// list before the loop, so the iterations of a row share one input and only the calculation is
// timed. The fixed end time keeps that input independent of the clock.
const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(15, 0), QTimeZone("America/New_York"));

// Events are created oldest first, so without the shuffle the list is in time order. The product
// span * i is 64-bit: at a million events it nears 9.5e16, far beyond 32 bits but well within
// qint64.
std::vector<DictationInsightEvent> history(int count, bool shuffled, bool withEpochEvent) {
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
  // The shuffle draws from the generator only after the events are made, so for one count the
  // shuffled and ordered rows hold the same events.
  if (shuffled) std::shuffle(events.begin(), events.end(), random);
  if (withEpochEvent) {
    // Goes in last, so even an unshuffled list ends with an event out of time order.
    events.push_back({QDateTime::fromMSecsSinceEpoch(0, Qt::UTC), 5, 3, 0, std::nullopt, std::nullopt,
                      pellumar::storage::DictationCategory::other, 1});
  }
  return events;
}

void BM_AllTimeSnapshot(benchmark::State& state) {
  const auto events = history(int(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  const InsightCalendar calendar(QTimeZone("America/New_York"));
  pellumar::bench::IterationTimes times;
  for (auto _ : state) {
    times.start();
    auto snapshot = LocalInsightsSnapshot::calculate(events, std::nullopt, now, calendar, std::nullopt);
    times.stop();
    benchmark::DoNotOptimize(snapshot.activityCalendar.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The goal is for 100,000; 10,000 and a million are judged by the same time per dictation.
  using pellumar::bench::number;
  // 10,000 events get 10 ms and a million get 1,000 ms.
  const double goal = 100.0 * static_cast<double>(state.range(0)) / 100'000;
  pellumar::bench::verdict(number("all-time snapshot of %lld dictations%s%s, median", static_cast<long long>(state.range(0)),
                                  state.range(1) ? ", shuffled" : "", state.range(2) ? ", one at the epoch" : ""),
                           number("%.1f ms", times.median()), "against 1 ms per 1,000 dictations",
                           number("under %.0f ms", goal), times.median() < goal);
}
// Each Args row follows the order of ArgNames, which BM_AllTimeSnapshot reads by position as
// range(0) to range(2).
BENCHMARK(BM_AllTimeSnapshot)
    ->ArgNames({"events", "shuffled", "epochEvent"})
    ->Args({10'000, 0, 0})
    ->Args({100'000, 0, 0})
    ->Args({1'000'000, 0, 0})
    ->Args({100'000, 1, 0})
    ->Args({100'000, 0, 1})
    ->Args({1'000'000, 1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
