// Time of one export of the usage card: the card painted into a 2400 × 1260 image and the image
// encoded as PNG, for both themes and both chart styles over a busy quarter (90 daily periods,
// five applications with icons). Reported as the median and 99th percentile of single exports,
// render and encode apart, and the process's peak resident memory with its growth over the state
// before the first card. Goal: render and encode under 150 ms.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QGuiApplication>
#include <QPainter>
#include <chrono>
#include <vector>

#include "screens/sharecard/ShareHighlightCard.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar::app;
using pellumar::bench::percentile;

// The kernel keeps this figure as a high-water mark that never falls, so a later case reports at
// least the peak of the cases run before it.
double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, so one division by 1024 yields MiB.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Taken before anything of the card exists: the growth is what exporting costs.
const double residentBefore = peakResidentMiB();

// Every value is fixed, with no clock or random source, so runs draw the same card and their times
// can be compared.
ShareCardDetails quarter() {
  ShareCardDetails details;
  details.rangeTitle = QStringLiteral("Last 90 days");
  details.dateSpan = QStringLiteral("Sep 16 \u2013 Dec 14");
  details.longestStreakDays = 41;
  details.dictationCount = 4182;
  details.wordsPerMinuteAvailable = true;
  details.wordsChangePercent = 23;
  details.comparisonLabel = QStringLiteral("previous 90 days");
  details.topApps = {{QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox"), 48'211},
                     {QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"), 31'904},
                     {QStringLiteral("com.slack.Slack"), QStringLiteral("Slack"), 20'113},
                     {QStringLiteral("org.kde.kate"), QStringLiteral("Kate"), 9'870},
                     {QStringLiteral("org.gnome.Terminal"), QStringLiteral("Terminal"), 4'102}};
  // Day 0 is 16 September and day 89 is 14 December, which matches dateSpan above and the date
  // exportCard passes as today.
  QDateTime day(QDate(2026, 9, 16), QTime(0, 0));
  for (int i = 0; i < 90; ++i) {
    // Days 5, 22, 39, 56 and 73 carry no value, which is distinct from zero words. The others
    // spread over 400 to 2999: day 1 gives 400 + 7919 % 2600 = 519, day 2 gives 638.
    const std::optional<qint64> words =
        i % 17 == 5 ? std::nullopt : std::optional<qint64>(400 + (i * 7919) % 2600);
    details.chart.points.push_back({day, day, words});
    day = day.addDays(1);
  }
  return details;
}

// The name is ignored, so each application gets the same picture. It is painted on the first call
// only; later calls return a QImage that shares its pixels.
std::optional<QImage> icon(const QString&) {
  static const QImage made = [] {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the rounded rectangle leaves the margin and
    // corners untouched.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x3B, 0x82, 0xF6));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(16, 16, 224, 224), 52, 52);
    return image;
  }();
  return made;
}

// The inputs are built before the loop, so only rendering and encoding fall between the clock
// readings.
void exportCard(benchmark::State& state) {
  const auto theme = static_cast<ShareCardTheme>(state.range(0));
  const auto style = static_cast<ShareCardChartStyle>(state.range(1));
  const ShareCardSummary summary(1'234'567, 152, 12, 9);
  const ShareCardDetails details = quarter();
  ShareCardSurroundings surroundings;
  surroundings.today = QDate(2026, 12, 14);
  surroundings.appIcon = icon;
  std::vector<double> renderMs, encodeMs, totalMs;
  qsizetype pngBytes = 0;
  for (auto _ : state) {
    // Three readings bound two adjoining spans, so render plus encode equals the total for each
    // export, though their medians need not add up.
    const auto start = std::chrono::steady_clock::now();
    const QImage card = renderShareHighlightCard(summary, details, theme, style, 2.0, surroundings);
    const auto rendered = std::chrono::steady_clock::now();
    const auto png = shareHighlightCardPNG(card);
    const auto encoded = std::chrono::steady_clock::now();
    // Checked after the last reading, so it costs no measured time, and before png is
    // dereferenced. A failure returns early, leaving the case without counters or a verdict.
    if (!png || card.size() != QSize(2400, 1260)) {
      state.SkipWithError("the card did not render or encode");
      return;
    }
    pngBytes = png->size();
    benchmark::DoNotOptimize(png->constData());
    renderMs.push_back(std::chrono::duration<double, std::milli>(rendered - start).count());
    encodeMs.push_back(std::chrono::duration<double, std::milli>(encoded - rendered).count());
    totalMs.push_back(std::chrono::duration<double, std::milli>(encoded - start).count());
  }
  state.counters["render_p50_ms"] = percentile(renderMs, 0.50);
  state.counters["encode_p50_ms"] = percentile(encodeMs, 0.50);
  state.counters["total_p50_ms"] = percentile(totalMs, 0.50);
  state.counters["total_p99_ms"] = percentile(totalMs, 0.99);
  state.counters["png_KiB"] = static_cast<double>(pngBytes) / 1024.0;
  state.counters["peak_rss_MiB"] = peakResidentMiB();
  state.counters["rss_growth_MiB"] = peakResidentMiB() - residentBefore;
  using pellumar::bench::number;
  // The verdict judges the slow end of the totals, and exactly 150 ms misses the goal.
  const double p99 = percentile(totalMs, 0.99);
  pellumar::bench::verdict("share card render and encode, p99", number("%.1f ms", p99),
                           number("floor (the render alone, median) %.1f ms", percentile(renderMs, 0.50)), "under 150 ms",
                           p99 < 150);
}

}  // namespace

// theme: 0 graphite, 1 paper; style: 0 bars, 1 line.
BENCHMARK(exportCard)
    ->ArgNames({"theme", "style"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QGuiApplication is constructed, so this must come first. A
  // non-empty value from the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Qt and then the benchmark library have removed their own options from argv by now, so whatever
  // remains is unknown and ends the run with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
