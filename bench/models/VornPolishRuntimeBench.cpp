// The text-model runtime on a generated model of Qwen3-1.7B's width (8 of its 28 layers, quantised as
// the pinned Q4_K_M file), in a pinned folder of the runtime's catalogue. Each round runs both sides,
// their order swapped every round:
// - first use after an idle unload: the runtime's answer of one token from an unloaded state (the
//   folder's SHA-256 check, the load, the prompt) against the floor of the same work done bare
//   (the verifier's check of the file, llama.cpp's load, the prompt and one token);
// - tokens per second of a 64-token answer against a bare llama.cpp greedy loop over the same file.
// And the list structuring's request (192 tokens) on this model, against its 2 s deadline.
#include <benchmark/benchmark.h>
#include <llama.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/textmodel/VornPolishRuntime.h"
#include "pellumar/testing/textmodel/TinyQwen3Model.h"
#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/BenchTextModel.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using Clock = std::chrono::steady_clock;

constexpr int answerTokens = 64;
const QString folderName = QStringLiteral("qwen3-width-polish");
const QString instructions = QStringLiteral("You clean up raw speech-to-text dictation.");
const QString prompt = QStringLiteral("so um i think we should uh meet on tuesday at three and talk about the budget");

double milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }
int threads() { return bench::decodeThreadsFromEnvironment(2); }

QString sha256Of(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(path));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return QString::fromLatin1(hash.result().toHex());
}

struct Model {
  QString folder;
  QString file;
  ModelArtifactVerifier::BundleFile pinned;
};

const Model& model() {
  static QTemporaryDir root;
  static const Model made = [] {
    const QString folder = QDir(root.path()).filePath(folderName);
    QDir().mkpath(folder);
    auto written = testing::writeTinyQwen3Model(QDir(folder).filePath("model.gguf"), bench::textModelShape());
    if (!written) qFatal("%s", qPrintable(written.error()));
    return Model{folder, *written, {QStringLiteral("model.gguf"), sha256Of(*written), QFileInfo(*written).size()}};
  }();
  return made;
}

std::unique_ptr<VornPolishRuntime> runtime() {
  VornPolishRuntimeSettings settings{.threadCount = threads()};
  settings.pinnedFiles = [](const QString& name) -> std::optional<std::vector<ModelArtifactVerifier::BundleFile>> {
    if (name != folderName) return std::nullopt;
    return std::vector<ModelArtifactVerifier::BundleFile>{model().pinned};
  };
  settings.memoryMode = [] { return MemoryMode::fastest; };
  return std::make_unique<VornPolishRuntime>(std::move(settings), std::make_shared<ModelJobGate>(),
                                             std::make_shared<platform::BootTimeClock>());
}

VornPolishRequest request(int tokens) { return {prompt, model().folder, tokens, instructions, std::nullopt}; }

// The runtime from unloaded: its first answer of one token, and then the time of a further token.
struct Figures {
  double firstUseMs = 0;
  double tokenMs = 0;
};

Figures ours(VornPolishRuntime& polish) {
  Figures figures;
  polish.unloadExclusively();
  auto begun = Clock::now();
  if (!polish.respond(request(1), {})) qFatal("the runtime gave no answer");
  figures.firstUseMs = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  (void)polish.respond(request(1), {});
  const double oneToken = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  auto answer = polish.respond(request(answerTokens), {});
  const double whole = milliseconds(Clock::now() - begun);
  if (!answer) qFatal("the runtime gave no full answer");
  figures.tokenMs = (whole - oneToken) / (answerTokens - 1);
  return figures;
}

// The same work bare: hash the file, load it, and answer through llama.cpp's own greedy loop.
Figures bare(const std::string& chatPrompt) {
  Figures figures;
  auto begun = Clock::now();
  // The same check the runtime makes (the same hasher), done bare.
  if (!ModelArtifactVerifier::verify(model().file, model().pinned.sha256, model().pinned.sizeBytes)) {
    qFatal("the model file changed");
  }
  llama_model_params modelParameters = llama_model_default_params();
  modelParameters.n_gpu_layers = 0;
  llama_model* loaded = llama_model_load_from_file(QFile::encodeName(model().file).constData(), modelParameters);
  const llama_vocab* vocab = llama_model_get_vocab(loaded);
  std::vector<llama_token> tokens(chatPrompt.size() + 8);
  tokens.resize(static_cast<size_t>(llama_tokenize(vocab, chatPrompt.data(), static_cast<int32_t>(chatPrompt.size()),
                                                   tokens.data(), static_cast<int32_t>(tokens.size()), true, true)));
  llama_context_params contextParameters = llama_context_default_params();
  contextParameters.n_ctx = 512;
  contextParameters.n_batch = 512;
  contextParameters.n_threads = threads();
  contextParameters.n_threads_batch = threads();
  contextParameters.no_perf = true;
  llama_context* context = llama_init_from_model(loaded, contextParameters);
  llama_sampler* sampler = llama_sampler_chain_init(llama_sampler_chain_default_params());
  llama_sampler_chain_add(sampler, llama_sampler_init_greedy());
  auto generate = [&](int count) {
    llama_memory_clear(llama_get_memory(context), true);
    llama_batch batch = llama_batch_get_one(tokens.data(), static_cast<int32_t>(tokens.size()));
    llama_token next = 0;
    for (int produced = 0;;) {
      if (llama_decode(context, batch) != 0) qFatal("the bare loop failed to decode");
      next = llama_sampler_sample(sampler, context, -1);
      if (llama_vocab_is_eog(vocab, next) || ++produced >= count) break;
      batch = llama_batch_get_one(&next, 1);
    }
  };
  generate(1);
  figures.firstUseMs = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  generate(1);
  const double oneToken = milliseconds(Clock::now() - begun);
  begun = Clock::now();
  generate(answerTokens);
  figures.tokenMs = (milliseconds(Clock::now() - begun) - oneToken) / (answerTokens - 1);
  llama_sampler_free(sampler);
  llama_free(context);
  llama_model_free(loaded);
  return figures;
}

// The chat prompt the runtime's session writes for the request: Qwen3's template with the system
// and user turns, opened for the assistant with thinking turned off.
std::string chatPromptOf(const VornPolishRequest& asked) {
  return "<|im_start|>system\n" + asked.instructions.toStdString() + "<|im_end|>\n<|im_start|>user\n" +
         asked.prompt.toStdString() + "<|im_end|>\n<|im_start|>assistant\n<think>\n\n</think>\n\n";
}

void BM_FirstUseAfterIdleUnloadAndTokensPerSecond(benchmark::State& state) {
  (void)model();
  auto polish = runtime();
  const std::string chatPrompt = chatPromptOf(request(answerTokens));
  std::vector<double> firstUse[2], token[2];
  int round = 0;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const bool runtimeSide = (side + round) % 2 == 0;
      const Figures figures = runtimeSide ? ours(*polish) : bare(chatPrompt);
      const int index = runtimeSide ? 0 : 1;
      firstUse[index].push_back(figures.firstUseMs);
      token[index].push_back(figures.tokenMs);
    }
    ++round;
  }
  const double first = bench::percentile(firstUse[0], 0.5);
  const double firstFloor = bench::percentile(firstUse[1], 0.5);
  state.counters["first use runtime ms"] = first;
  state.counters["first use floor ms"] = firstFloor;
  bench::verdict("first use after idle unload (verify + load + 1 token)", bench::number("%.1f ms", first),
                 bench::number("floor: bare verify + llama.cpp load + 1 token %.1f ms", firstFloor), "<= 1.10x the floor",
                 first <= 1.10 * firstFloor);
  const double perToken = bench::percentile(token[0], 0.5);
  const double barePerToken = bench::percentile(token[1], 0.5);
  state.counters["tokens/s runtime"] = 1000.0 / perToken;
  state.counters["tokens/s bare"] = 1000.0 / barePerToken;
  bench::verdict("tokens per second", bench::number("%.1f/s", 1000.0 / perToken),
                 bench::number("bare llama.cpp loop %.1f/s", 1000.0 / barePerToken), ">= 1/1.05 of the bare loop",
                 perToken <= 1.05 * barePerToken);
}
// A brief run takes the fewest rounds each.
BENCHMARK(BM_FirstUseAfterIdleUnloadAndTokensPerSecond)->Iterations(pellumar::bench::unlessBrief(6, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

// The list structuring asks for at most 192 tokens under a 2 s deadline, on a loaded model.
void BM_StructureRequestOf192Tokens(benchmark::State& state) {
  (void)model();
  auto polish = runtime();
  if (!polish->respond(request(1), {})) qFatal("the runtime gave no answer");
  std::vector<double> samples;
  for (auto _ : state) {
    const auto begun = Clock::now();
    auto answer = polish->respond(request(192), {});
    samples.push_back(milliseconds(Clock::now() - begun));
    if (!answer) qFatal("the runtime gave no answer");
  }
  const double median = bench::percentile(samples, 0.5);
  state.counters["192 tokens ms"] = median;
  bench::verdict("192-token structure answer (8 of Qwen3-1.7B's 28 layers)", bench::number("%.0f ms", median),
                 "floor: the caller's deadline", "<= 2000 ms", median <= 2000);
}
BENCHMARK(BM_StructureRequestOf192Tokens)->Iterations(pellumar::bench::unlessBrief(3, 1))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
