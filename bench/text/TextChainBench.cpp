// Time of the whole text chain of a dictation as the application runs it, and of its heaviest
// passes on their own, over dictations of 50, 200, 1,000 and 10,000 words.
//
// The chain is what a decoded transcript goes through before insertion: the quick refinement
// (spoken commands, corrections, leading fillers, instant refine) and then, through the same
// `TranscriptProcessing` the application uses, the formatting pass for the field, the continuation
// of the text before the caret and the snippets. It runs in the clean mode the settings start with
// and in the smart mode, with spoken commands on. The passes on their own are the written forms,
// the spoken commands (also over command words used as nouns) and the formatting pass.
//
// Each benchmark reports the median and the 99th percentile of single runs ("p50_us", "p99_us")
// and the median per word ("us_per_word"), and the same percentiles of the processor time the run
// used ("p50_cpu_us", "p99_cpu_us"): on a loaded machine the wall-clock figures also count the time
// the thread waited for a processor. Goals: the chain's p99 under 5 ms at 200 words, and
// every figure per word at 10,000 words within 1.5 times its figure at 200 words (each pass is
// linear in its input).

#include <benchmark/benchmark.h>

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "flow/dictation/shared/ActiveDictationBehavior.h"
#include "flow/dictation/transcript/TranscriptProcessing.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/formatting/FormattingPass.h"
#include "pellumar/core/text/writtenforms/WrittenForms.h"

#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/RepeatedWords.h"
#include "support/ThreadCpuTime.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using pellumar::bench::percentile;

// Engine output as the recogniser writes it: sentences with capitals and marks, fillers set off by
// commas, numbers, amounts, dates and times spoken out, an address and a few spoken commands.
QString dictation(int words) {
  static const QStringList sentences{
      "Um, so we were, you know, really tired after the the launch on the twenty first of March.",
      "I'd like to, um, you know, thank everyone who came to the meeting at three thirty pm.",
      "The hotel costs four hundred and fifty dollars a night and the room is four oh five.",
      "Basically we need like the best API for the iPhone app comma and it has to ship soon period",
      "Please send it to john dot smith at example dot com by Friday.",
      "We expect about twenty five percent growth and two point five million dollars next year.",
      "It was one of those days where nothing really worked out and everyone went home early.",
      "Okay so the thing is, we're late for dr smith, and I think, uh, we should call him.",
      "There were twelve people in the room and we talked for two hours about the plan new line",
      "What do you think we should do about the budget?"};
  return pellumar::bench::repeatedWords(sentences, words);
}

app::ActiveDictationBehavior behaviorFor(TranscriptFormattingMode mode) {
  app::ActiveDictationBehavior behavior;
  behavior.languageProfile.inputLanguageCode = QStringLiteral("en-US");
  behavior.formattingMode = mode;
  behavior.voiceCommandsEnabled = true;
  behavior.modelID = QStringLiteral("whisper-base");
  behavior.textBeforeCursor = QStringLiteral("Notes from today: ");
  return behavior;
}

TranscriptionResult decoded(const QString& text) {
  return TranscriptionResult(text, text, 0, false, QStringLiteral("whisper-base"), 1.0, {}, 0, {}, {}, false, false,
                             SubtitleTimingSource::word);
}

// The chain's p99 at 200 words against its 5 ms, and each figure per word at 10,000 words against
// its own at 200 (its floor: a pass linear in its input).
void judge(const std::string& benchmark, int words, double p99Microseconds, double perWordMicroseconds) {
  static std::map<std::string, double> perWordAt200;
  using pellumar::bench::number;
  if (words == 200) {
    perWordAt200[benchmark] = perWordMicroseconds;
    if (benchmark.rfind("textChain", 0) == 0)
      pellumar::bench::verdict(benchmark + ", 200 words, p99", number("%.2f ms", p99Microseconds / 1e3),
                               "against the chain's budget for a dictation of 200 words", "under 5 ms",
                               p99Microseconds < 5000);
  }
  if (words == 10'000 && perWordAt200.count(benchmark) != 0) {
    const double growth = perWordMicroseconds / perWordAt200[benchmark];
    pellumar::bench::verdict(benchmark + ", per word at 10,000 words", number("%.2fx", growth),
                             number("floor (its own per-word median at 200 words) %.2f us", perWordAt200[benchmark]),
                             "at most 1.5x", growth <= 1.5);
  }
}

// Runs `work` once to warm the word tables and compiled patterns, then times each iteration.
template <typename Work>
void timed(benchmark::State& state, const std::string& name, Work&& work) {
  benchmark::DoNotOptimize(work());
  std::vector<double> microseconds;
  std::vector<double> processorMicroseconds;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double processorStart = pellumar::bench::threadCpuMicroseconds();
    benchmark::DoNotOptimize(work());
    processorMicroseconds.push_back(pellumar::bench::threadCpuMicroseconds() - processorStart);
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  const double words = static_cast<double>(state.range(0));
  state.counters["p50_us"] = percentile(microseconds, 0.50);
  state.counters["p99_us"] = percentile(microseconds, 0.99);
  state.counters["p50_cpu_us"] = percentile(processorMicroseconds, 0.50);
  state.counters["p99_cpu_us"] = percentile(processorMicroseconds, 0.99);
  state.counters["us_per_word"] = percentile(microseconds, 0.50) / words;
  state.SetComplexityN(state.range(0));
  judge(name, static_cast<int>(words), percentile(microseconds, 0.99),
        percentile(microseconds, 0.50) / words);
}

void textChain(benchmark::State& state, TranscriptFormattingMode mode) {
  const TranscriptionResult result = decoded(dictation(static_cast<int>(state.range(0))));
  const app::ActiveDictationBehavior behavior = behaviorFor(mode);
  InMemorySettingsStore defaults;
  app::TranscriptProcessing processing(defaults);
  timed(state, mode == TranscriptFormattingMode::smart ? "textChainSmart" : "textChainClean", [&] {
    const app::ProcessedTranscription refined = app::TranscriptProcessing::refined(result, behavior);
    return processing.enhanceForMode(refined, behavior).result.finalTranscript;
  });
}

void textChainClean(benchmark::State& state) { textChain(state, TranscriptFormattingMode::clean); }
void textChainSmart(benchmark::State& state) { textChain(state, TranscriptFormattingMode::smart); }

void writtenForms(benchmark::State& state) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  timed(state, "writtenForms", [&] { return WrittenForms::apply(text); });
}

void spokenCommands(benchmark::State& state) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  timed(state, "spokenCommands", [&] { return LocalVoiceCommandEngine::apply(text, QStringLiteral("en-US"), true).text; });
}

// Command words used as nouns in every sentence, each kept as a word by a check of the words
// around it, and an address in every sentence.
void spokenCommandsAsWords(benchmark::State& state) {
  static const QStringList sentences{"the comma is wrong and the period of time was long",
                                     "write to anna dot lee at example dot com about the dot products"};
  const QString text = pellumar::bench::repeatedWords(sentences, static_cast<int>(state.range(0)));
  timed(state, "spokenCommandsAsWords", [&] { return LocalVoiceCommandEngine::apply(text, QStringLiteral("en-US"), true).text; });
}

void formattingPass(benchmark::State& state, TranscriptFormattingMode mode) {
  const QString text = dictation(static_cast<int>(state.range(0)));
  InMemorySettingsStore defaults;
  const app::TranscriptProcessing processing(defaults);
  const FormattingPass::Request request =
      processing.formattingRequest(text, behaviorFor(mode), QStringLiteral("whisper-base"));
  timed(state, mode == TranscriptFormattingMode::smart ? "formattingPassSmart" : "formattingPassClean", [&] { return FormattingPass().run(request).text; });
}

void formattingPassClean(benchmark::State& state) { formattingPass(state, TranscriptFormattingMode::clean); }
void formattingPassSmart(benchmark::State& state) { formattingPass(state, TranscriptFormattingMode::smart); }

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(50)->Arg(200)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(pellumar::bench::unlessBrief(0.5, 0.001));
}

}  // namespace

BENCHMARK(textChainClean)->Apply(sizes);
BENCHMARK(textChainSmart)->Apply(sizes);
BENCHMARK(writtenForms)->Apply(sizes);
BENCHMARK(spokenCommands)->Apply(sizes);
BENCHMARK(spokenCommandsAsWords)->Apply(sizes);
BENCHMARK(formattingPassClean)->Apply(sizes);
BENCHMARK(formattingPassSmart)->Apply(sizes);

int main(int argc, char** argv) {
  // The formatting stage logs each dictation's word count; a benchmark runs thousands of them.
  QLoggingCategory::setFilterRules(QStringLiteral("com.pellumar.app.DictationPerformance=false"));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
