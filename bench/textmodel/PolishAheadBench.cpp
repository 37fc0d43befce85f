// The end of a 5-minute long dictation: the time from the stop to the formatted text when its
// pieces were polished ahead while the user spoke (all but the last 15 s, the span between drafts
// of the growing window), against formatting the whole text after the stop. The goal: the stop
// costs less than polishing one 60-second window. Both sides run over the generated Qwen3 model
// through the application's formatter role, one round each in turn, their order swapped every round.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>

#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/formatting/polish/PolishCache.h"
#include "pellumar/core/text/models/SystemLanguageModels.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

// 150 words a minute: five minutes are 29 sentences of 26 words; a 60-second window holds 6 of
// them and the 15 s after the last draft 2 (rounded up). A brief run speaks one window and a half
// (8), which polishes ahead, after the stop and one window alike.
const int sentencesSpoken = pellumar::bench::unlessBrief(29, 8);
constexpr int sentencesPerWindow = 6;
constexpr int sentencesAfterLastDraft = 2;
// A brief run takes one.
const int rounds = pellumar::bench::unlessBrief(5, 1);

const char* const topics[] = {"garden", "budget", "holiday", "kitchen", "project", "school", "weather", "office",
                              "concert", "library", "market", "harbour", "museum", "station", "theatre"};

QString sentence(int n) {
  return QStringLiteral("this morning we talked for a long time about the %1 number %2 and everybody in the room had "
                        "something useful to say about what to do next.")
      .arg(QString::fromUtf8(topics[n % 15]))
      .arg(n + 1);
}

QString sentences(int from, int to) {
  QStringList list;
  for (int n = from; n < to; ++n) list.append(sentence(n));
  return list.join(QLatin1Char(' '));
}

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

struct Rig {
  QTemporaryDir folder;
  std::shared_ptr<VornPolishTextModelRunner> runner;
  std::shared_ptr<AsyncDeadline> deadline =
      std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polishAheadBench"), std::make_shared<platform::BootTimeClock>());
  std::shared_ptr<const LocalLanguageModel> formatter;

  Rig() {
    // The model's folder, as the Models page installs one: the generated GGUF alone in it.
    const QString model = folder.filePath(QStringLiteral("tiny-qwen3"));
    if (!QDir().mkpath(model)) qFatal("could not make the model folder");
    auto written = testing::writeTinyQwen3Model(QDir(model).filePath(QStringLiteral("model.gguf")));
    if (!written) qFatal("%s", qPrintable(written.error()));
    // The application's runner over its text-model runtime; the folder is pinned by no catalogue, so
    // it loads unchecked; the fastest memory mode keeps it loaded five minutes after each use, far
    // longer than any gap between the polishes here.
    VornPolishRuntimeSettings settings{.threadCount = 2};
    settings.pinnedFiles = [](const QString&) { return std::optional<std::vector<ModelArtifactVerifier::BundleFile>>(); };
    settings.memoryMode = [] { return MemoryMode::fastest; };
    auto runtime = std::make_shared<VornPolishRuntime>(std::move(settings), std::make_shared<ModelJobGate>(),
                                                       std::make_shared<platform::BootTimeClock>());
    VornPolishTextModelRunnerSettings runnerSettings{.prewarmInstructions = QStringLiteral("Format the dictation.")};
    runnerSettings.installedFolder = [model] { return std::optional<QString>(model); };
    runner = std::make_shared<VornPolishTextModelRunner>(std::move(runnerSettings), std::move(runtime));
    runner->prewarm();
    formatter = std::make_shared<LocalTextModelFormatter>(runner);
  }

  FormattingPass pass() const { return FormattingPass(nullptr, deadline, nullptr); }
  FormattingPass::Request request(const QString& text) const {
    FormattingPass::Request r;
    r.transcript = text;
    r.mode = TranscriptFormattingMode::smart;
    r.languageCode = QStringLiteral("en");
    r.model = formatter;
    r.englishFormatter = FormattingPass::EnglishFormatter::vornPolish;
    r.allowsParagraphs = false;
    return r;
  }
};

void BM_StopToTextWithPolishAhead(benchmark::State& state) {
  Rig rig;
  const QString spoken = sentences(0, sentencesSpoken);
  const QString polishedAhead = sentences(0, sentencesSpoken - sentencesAfterLastDraft);
  const QString lastWindow = sentences(sentencesSpoken - sentencesPerWindow, sentencesSpoken);
  std::vector<double> ahead, whole, window;
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round) {
      const auto withPolishAhead = [&] {
        PolishCache cache;
        rig.pass().prepolish(rig.request(polishedAhead), cache);
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(rig.pass().run(rig.request(spoken), {}, &cache));
        ahead.push_back(milliseconds(Clock::now() - stop));
      };
      const auto wholeAfterStop = [&] {
        const auto stop = Clock::now();
        benchmark::DoNotOptimize(rig.pass().run(rig.request(spoken)));
        whole.push_back(milliseconds(Clock::now() - stop));
      };
      // One window's polish: its pieces into a cache of their own, as the recording's windows are.
      const auto oneWindow = [&] {
        PolishCache cache;
        const auto start = Clock::now();
        rig.pass().prepolish(rig.request(lastWindow), cache);
        window.push_back(milliseconds(Clock::now() - start));
      };
      if (round % 2 == 0) {
        withPolishAhead();
        wholeAfterStop();
        oneWindow();
      } else {
        oneWindow();
        wholeAfterStop();
        withPolishAhead();
      }
    }
  }
  const double aheadMs = bench::percentile(ahead, 0.5);
  const double wholeMs = bench::percentile(whole, 0.5);
  const double windowMs = bench::percentile(window, 0.5);
  state.counters["stop to text, polish ahead ms"] = aheadMs;
  state.counters["stop to text, whole after stop ms"] = wholeMs;
  state.counters["one window's polish ms"] = windowMs;
  bench::verdict("stop to text of a 5-minute long dictation", bench::number("%.1f ms with polish ahead", aheadMs),
                 bench::number("whole text after the stop %.1f ms; one 60 s window's polish %.1f ms", wholeMs, windowMs),
                 "under one window's polish", aheadMs < windowMs);
}
BENCHMARK(BM_StopToTextWithPolishAhead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The polish cache's thread runs an event loop, which wants the application object.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
