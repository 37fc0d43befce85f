// The application's text-model runner (a model folder's runner over the text-model runtime) against
// a bare llama.cpp decode loop over the same generated model (Qwen3-1.7B's width, 8 of its 28
// layers, quantised as the pinned Q4_K_M file), prompt and threads. Each round runs both sides,
// their order swapped every round: the load, the first token (the prompt and one answer token), and
// the time a further token takes; and how long a stop takes to end a running generation. Then the
// runner's memory: before its first load, loaded, and after its idle unload.
#include <benchmark/benchmark.h>
#include <llama.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"
#include "pellumar/testing/fakes/FakeContinuousClock.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "support/BenchTextModel.h"
#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"
#include "textmodel/LlamaSession.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

constexpr int answerTokens = 64;

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// The resident memory of this process, in MiB.
double residentMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

struct Figures {
  double loadMs = 0;
  double firstTokenMs = 0;
  double tokenMs = 0;
};

// The model's folder, as the Models page installs one: the generated GGUF alone in it.
const QString& modelFolder() {
  static QTemporaryDir root;
  static const QString folder = [] {
    const QString path = QDir(root.path()).filePath(QStringLiteral("qwen3-width"));
    if (!QDir().mkpath(path)) qFatal("could not make the model folder");
    auto written = testing::writeTinyQwen3Model(QDir(path).filePath(QStringLiteral("model.gguf")), bench::textModelShape());
    if (!written) qFatal("%s", qPrintable(written.error()));
    return path;
  }();
  return folder;
}

QString modelFile() { return QDir(modelFolder()).filePath(QStringLiteral("model.gguf")); }

TextGenerationRequest request(int tokens) {
  return {QStringLiteral("Rewrite the dictation as clean written text."),
          QStringLiteral("so um i think we should uh meet on tuesday at three and talk about the budget"), tokens,
          std::nullopt};
}

int threads() { return bench::decodeThreadsFromEnvironment(2); }

// The milliseconds of the runtime's last model load, from its timed log line "VornPolishLoad <ms> ms":
// the load alone, as the bare loop's, without the warm-up answer that follows it.
class LoadLine {
 public:
  LoadLine() { previous_ = qInstallMessageHandler(&LoadLine::record); }
  ~LoadLine() { qInstallMessageHandler(previous_); }
  static std::optional<double> milliseconds() {
    std::lock_guard guard(mutex());
    return last();
  }

 private:
  static void record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) != QLatin1String("com.pellumar.app.VornPolish")) return;
    if (!message.startsWith(QLatin1String("VornPolishLoad "))) return;
    bool number = false;
    const double value = message.section(QLatin1Char(' '), 1, 1).toDouble(&number);
    std::lock_guard guard(mutex());
    if (number) last() = value;
  }
  static std::mutex& mutex() {
    static std::mutex shared;
    return shared;
  }
  static std::optional<double>& last() {
    static std::optional<double> shared;
    return shared;
  }
  QtMessageHandler previous_;
};

// A runner of the model's folder over a runtime of its own, as the application assembles one: the
// generated folder is pinned by no catalogue, so it loads unchecked; `mode` sets the idle time.
struct Runner {
  std::shared_ptr<ModelJobGate> gate;
  std::shared_ptr<VornPolishRuntime> runtime;
  std::unique_ptr<VornPolishTextModelRunner> model;
};

// The idle time counts on `clock`, the platform's boot-time clock unless a benchmark moves one by hand.
Runner runner(MemoryMode mode, std::shared_ptr<const ContinuousClock> clock = std::make_shared<platform::BootTimeClock>()) {
  VornPolishRuntimeSettings settings{.threadCount = threads()};
  settings.pinnedFiles = [](const QString&) { return std::optional<std::vector<ModelArtifactVerifier::BundleFile>>(); };
  settings.memoryMode = [mode] { return mode; };
  auto gate = std::make_shared<ModelJobGate>();
  auto runtime = std::make_shared<VornPolishRuntime>(std::move(settings), gate, std::move(clock));
  VornPolishTextModelRunnerSettings runnerSettings{.prewarmInstructions = request(1).instructions};
  runnerSettings.installedFolder = [] { return std::optional<QString>(modelFolder()); };
  auto model = std::make_unique<VornPolishTextModelRunner>(std::move(runnerSettings), runtime);
  return {std::move(gate), std::move(runtime), std::move(model)};
}

Figures ours() {
  Figures figures;
  Runner side = runner(MemoryMode::fastest);
  {
    LoadLine line;
    side.model->prewarm();
    const std::optional<double> load = LoadLine::milliseconds();
    if (!load) qFatal("the runtime logged no load");
    figures.loadMs = *load;
  }
  // The context for the request's length is made on first use, as it is in the bare loop's load.
  (void)side.model->generate(request(1), {});
  auto begun = Clock::now();
  (void)side.model->generate(request(1), {});
  figures.firstTokenMs = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  auto answer = side.model->generate(request(answerTokens), {});
  const double whole = milliseconds(Clock::now() - begun);
  // The generated model never ends an answer by itself: a full answer is one the runner reports
  // cut off at the limit.
  if (answer || !(answer.error() == LocalIntelligenceError::cutOff())) qFatal("the runner gave no full answer");
  figures.tokenMs = (whole - figures.firstTokenMs) / (answerTokens - 1);
  return figures;
}

// llama.cpp's own decode loop, as its simple example writes it.
Figures bare(const std::string& prompt) {
  Figures figures;
  auto begun = Clock::now();
  llama_model_params modelParameters = llama_model_default_params();
  modelParameters.n_gpu_layers = 0;
  llama_model* model = llama_model_load_from_file(QFile::encodeName(modelFile()).constData(), modelParameters);
  figures.loadMs = milliseconds(Clock::now() - begun);
  const llama_vocab* vocab = llama_model_get_vocab(model);
  std::vector<llama_token> tokens(prompt.size() + 8);
  tokens.resize(static_cast<size_t>(llama_tokenize(vocab, prompt.data(), static_cast<int32_t>(prompt.size()),
                                                   tokens.data(), static_cast<int32_t>(tokens.size()), true, true)));
  llama_context_params contextParameters = llama_context_default_params();
  contextParameters.n_ctx = 512;
  contextParameters.n_batch = 512;
  contextParameters.n_threads = threads();
  contextParameters.n_threads_batch = threads();
  contextParameters.no_perf = true;
  llama_context* context = llama_init_from_model(model, contextParameters);
  llama_sampler* sampler = llama_sampler_chain_init(llama_sampler_chain_default_params());
  llama_sampler_chain_add(sampler, llama_sampler_init_greedy());
  auto generate = [&](int count) {
    llama_memory_clear(llama_get_memory(context), true);
    llama_batch batch = llama_batch_get_one(tokens.data(), static_cast<int32_t>(tokens.size()));
    llama_token next = 0;
    std::string answer;
    for (int produced = 0;;) {
      if (llama_decode(context, batch) != 0) qFatal("the bare loop failed to decode");
      next = llama_sampler_sample(sampler, context, -1);
      if (llama_vocab_is_eog(vocab, next)) break;
      char piece[64];
      const int32_t length = llama_token_to_piece(vocab, next, piece, sizeof piece, 0, false);
      if (length > 0) answer.append(piece, static_cast<size_t>(length));
      if (++produced >= count) break;
      batch = llama_batch_get_one(&next, 1);
    }
    return answer;
  };
  (void)generate(1);
  begun = Clock::now();
  (void)generate(1);
  figures.firstTokenMs = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  (void)generate(answerTokens);
  figures.tokenMs = (milliseconds(Clock::now() - begun) - figures.firstTokenMs) / (answerTokens - 1);
  llama_sampler_free(sampler);
  llama_free(context);
  llama_model_free(model);
  return figures;
}

void BM_RunnerAgainstBareLoop(benchmark::State& state) {
  const QString file = modelFile();
  std::string prompt;
  {
    auto session = LlamaSession::load(file, threads());
    if (!session) qFatal("%s", qPrintable(session.error()));
    prompt = (*session)->chatPrompt(request(answerTokens));
  }
  std::vector<double> load[2], first[2], token[2];
  int round = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runnerSide = (side + round) % 2 == 0;
      const Figures figures = runnerSide ? ours() : bare(prompt);
      const int index = runnerSide ? 0 : 1;
      load[index].push_back(figures.loadMs);
      first[index].push_back(figures.firstTokenMs);
      token[index].push_back(figures.tokenMs);
    }
    ++round;
  }
  auto report = [&](const char* figure, const std::vector<double>* samples, const char* unit) {
    const double runner = bench::percentile(samples[0], 0.5);
    const double peer = bench::percentile(samples[1], 0.5);
    state.counters[std::string(figure) + " runner"] = runner;
    state.counters[std::string(figure) + " bare"] = peer;
    bench::verdict(figure, bench::number("%.2f %s", runner, unit), bench::number("bare llama.cpp loop %.2f %s", peer, unit),
                   "<= 1.05x the bare loop", runner <= 1.05 * peer);
  };
  report("load", load, "ms");
  report("first token", first, "ms");
  report("per token", token, "ms");
  const double perToken = bench::percentile(token[0], 0.5);
  bench::verdict("tokens per second", bench::number("%.1f/s", 1000.0 / perToken),
                 bench::number("bare llama.cpp loop %.1f/s", 1000.0 / bench::percentile(token[1], 0.5)),
                 ">= 1/1.05 of the bare loop", perToken <= 1.05 * bench::percentile(token[1], 0.5));
}
// A brief run takes one round of each.
BENCHMARK(BM_RunnerAgainstBareLoop)->Iterations(pellumar::bench::unlessBrief(6, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MemoryAcrossIdleUnload(benchmark::State& state) {
  (void)modelFolder();
  for (auto _ : state) {
    // The lowest memory mode's idle time, the runtime's shortest (15 s). A brief run lets it pass on
    // a clock of its own, where waiting for it was most of the run.
    auto idleClock = std::make_shared<platform::FakeContinuousClock>();
    Runner side = bench::brief() ? runner(MemoryMode::lowest, idleClock) : runner(MemoryMode::lowest);
    const double before = residentMiB();
    // The generated model never ends an answer by itself: an answer cut off at its limit is whole.
    const auto answer = side.model->generate(request(8), {});
    if (!answer && !(answer.error() == LocalIntelligenceError::cutOff())) qFatal("the runner gave no answer");
    const double loaded = residentMiB();
    // The runtime forgets the folder first and frees the model after, both inside the unload's job
    // at the gate: the memory is back once the folder is gone and the gate is free.
    while (side.runtime->loadedDirectory() || side.gate->isBusy()) {
      if (idleClock->sleeperCount() > 0) idleClock->advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double after = residentMiB();
    state.counters["RSS before MiB"] = before;
    state.counters["RSS loaded MiB"] = loaded;
    state.counters["RSS unloaded MiB"] = after;
    bench::verdict("RSS after idle unload", bench::number("%.1f MiB (loaded %.1f MiB)", after, loaded),
                   bench::number("before load %.1f MiB", before), "within 10% of before load",
                   after <= before * 1.10);
  }
}
BENCHMARK(BM_MemoryAcrossIdleUnload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stop comes this long after a long answer was asked: within its prompt or its first tokens. A
// brief run's narrow model answers a thousand tokens in about a second: its stop comes sooner, so
// that it still ends a running generation.
const auto stopAfter = std::chrono::milliseconds(bench::unlessBrief(1500, 100));
constexpr int stoppedAnswerTokens = 1000;

// From the stop to the runner's generation having ended: its caller hears the cancellation at once,
// and the gate is free again once the decode has seen the stop.
double runnerStopMs() {
  Runner side = runner(MemoryMode::fastest);
  side.model->prewarm();
  std::stop_source stop;
  auto running = std::async(std::launch::async, [&] { return side.model->generate(request(stoppedAnswerTokens), stop.get_token()); });
  std::this_thread::sleep_for(stopAfter);
  const auto stopped = Clock::now();
  stop.request_stop();
  if (running.get()) qFatal("the runner answered despite the stop");
  while (side.gate->isBusy()) std::this_thread::yield();
  return milliseconds(Clock::now() - stopped);
}

// The bare loop stopped the same way: llama.cpp's abort callback on a flag, also checked between tokens.
double bareStopMs(const std::string& prompt) {
  llama_model_params modelParameters = llama_model_default_params();
  modelParameters.n_gpu_layers = 0;
  llama_model* model = llama_model_load_from_file(QFile::encodeName(modelFile()).constData(), modelParameters);
  const llama_vocab* vocab = llama_model_get_vocab(model);
  std::vector<llama_token> tokens(prompt.size() + 8);
  tokens.resize(static_cast<size_t>(llama_tokenize(vocab, prompt.data(), static_cast<int32_t>(prompt.size()),
                                                   tokens.data(), static_cast<int32_t>(tokens.size()), true, true)));
  const auto length = static_cast<uint32_t>((tokens.size() + stoppedAnswerTokens + 511) / 512 * 512);
  llama_context_params contextParameters = llama_context_default_params();
  contextParameters.n_ctx = length;
  contextParameters.n_batch = length;
  contextParameters.n_threads = threads();
  contextParameters.n_threads_batch = threads();
  contextParameters.no_perf = true;
  llama_context* context = llama_init_from_model(model, contextParameters);
  std::atomic<bool> stopping{false};
  llama_set_abort_callback(
      context, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load(); }, &stopping);
  llama_sampler* sampler = llama_sampler_chain_init(llama_sampler_chain_default_params());
  llama_sampler_chain_add(sampler, llama_sampler_init_greedy());
  std::thread decoding([&] {
    llama_batch batch = llama_batch_get_one(tokens.data(), static_cast<int32_t>(tokens.size()));
    llama_token next = 0;
    for (int produced = 0; produced < stoppedAnswerTokens && !stopping.load(); ++produced) {
      if (llama_decode(context, batch) != 0) break;
      next = llama_sampler_sample(sampler, context, -1);
      batch = llama_batch_get_one(&next, 1);
    }
  });
  std::this_thread::sleep_for(stopAfter);
  const auto stopped = Clock::now();
  stopping = true;
  decoding.join();
  const double took = milliseconds(Clock::now() - stopped);
  llama_sampler_free(sampler);
  llama_free(context);
  llama_model_free(model);
  return took;
}

void BM_StopOfARunningGeneration(benchmark::State& state) {
  std::string prompt;
  {
    auto session = LlamaSession::load(modelFile(), threads());
    if (!session) qFatal("%s", qPrintable(session.error()));
    prompt = (*session)->chatPrompt(request(stoppedAnswerTokens));
  }
  std::vector<double> stops[2];
  int round = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runnerSide = (side + round) % 2 == 0;
      stops[runnerSide ? 0 : 1].push_back(runnerSide ? runnerStopMs() : bareStopMs(prompt));
    }
    ++round;
  }
  const double ours = bench::percentile(stops[0], 0.5);
  const double peer = bench::percentile(stops[1], 0.5);
  state.counters["stop runner ms"] = ours;
  state.counters["stop bare ms"] = peer;
  bench::verdict("stop of a running generation", bench::number("%.1f ms", ours),
                 bench::number("bare llama.cpp loop %.1f ms", peer), "<= 100 ms", ours <= 100);
}
BENCHMARK(BM_StopOfARunningGeneration)->Iterations(pellumar::bench::unlessBrief(4, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
