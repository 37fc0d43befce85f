// What the Parakeet recogniser engine adds to a decode: 10 s of audio transcribed through the
// engine (the recording read from its file, the recogniser's call, the words and the language
// check) against the bare `SpeechRecognizer` call on the same samples, over one loaded recogniser
// of a generated v3 model with the depth cut down (random weights: the words mean nothing, the work
// per frame is the real model's). Both sides run alternately in one loop, the order turning each
// round; the figure is the median of the rounds' paired ratios (so that machine load drifting across
// rounds cancels), the goal at most 1.05.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <vector>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/parakeetruntime/folder/ParakeetV3FolderWriter.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/runtime/engine/parakeetrecognizer/PackageSpeechRecognizerLoader.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerEngine.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using bench::number;
namespace Audio = TidewrightAudio;

constexpr int kSampleRate = 16000;
constexpr int kSeconds = 10;

// 16-bit mono PCM at 16 kHz: a gliding tone with a little noise.
bool writeWav(const QString& path, const std::vector<float>& samples) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  auto u32 = [&](quint32 v) { file.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](quint16 v) { file.write(reinterpret_cast<const char*>(&v), 2); };
  const quint32 bytes = static_cast<quint32>(samples.size() * 2);
  file.write("RIFF");
  u32(36 + bytes);
  file.write("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  file.write("data");
  u32(bytes);
  for (float sample : samples) u16(static_cast<quint16>(static_cast<qint16>(std::lround(sample * 32000.0f))));
  return true;
}

// The samples as the engine reads them back from the file.
std::vector<float> signal() {
  std::vector<float> samples(kSampleRate * kSeconds);
  quint32 noise = 12345;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double t = static_cast<double>(i) / kSampleRate;
    samples[i] = static_cast<float>(0.3 * std::sin(2 * M_PI * (200 + 40 * t) * t) +
                                    0.02 * (static_cast<double>(noise >> 8) / (1 << 24) - 0.5));
  }
  return samples;
}

// Hands the engine the one recogniser already loaded.
class LoadedOnce final : public SpeechRecognizerLoader {
 public:
  explicit LoadedOnce(std::shared_ptr<LoadedSpeechRecognizer> recognizer) : recognizer_(std::move(recognizer)) {}
  Loaded load(const Audio::AsrModel&, std::stop_token) override { return recognizer_; }
  Loaded open(const QString&, const Audio::AsrModel&) override { return recognizer_; }

 private:
  std::shared_ptr<LoadedSpeechRecognizer> recognizer_;
};

void BM_EngineDecodeAgainstTheBareRecognizer(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("model");
  QDir().mkpath(folder);
  auto shape = testing::TinyParakeetShape::realV3();
  shape.audioLayers = 2;
  const QString modelFile = QStringLiteral("ggml-model.bin");
  const QString modelPath = QDir(folder).filePath(modelFile);
  if (!testing::writeTinyParakeetModel(modelPath, shape)) return state.SkipWithError("could not write the model");
  const auto digest = FileDigest::sha256Hex(modelPath);
  if (!digest || !parakeetruntime::writeV3FolderFiles(folder, modelFile, *digest)) {
    return state.SkipWithError("could not complete the model folder");
  }
  auto opened = Audio::SpeechRecognizer::open(folder, Audio::AsrModel::experimentalParakeetV3(), Audio::DecodingMode::tdt,
                                              Audio::ComputeUnits::cpu, dir.filePath("cache"));
  if (!opened) return state.SkipWithError("the recogniser did not open");
  std::shared_ptr<Audio::SpeechRecognizer> bare = *opened;
  if (!bare->prepare({}).result()) return state.SkipWithError("the warm-up failed");

  const std::vector<float> samples = signal();
  const QString recording = dir.filePath("ten-seconds.wav");
  if (!writeWav(recording, samples)) return state.SkipWithError("could not write the recording");

  ParakeetRecognizerEngine::Dependencies dependencies;
  dependencies.defaults = std::make_shared<InMemorySettingsStore>();
  dependencies.mediaReader = platform::systemMediaReader();
  dependencies.loader = std::make_shared<LoadedOnce>(packageSpeechRecognizer(bare));
  dependencies.locations = std::make_shared<platform::XdgFileLocations>();
  dependencies.catalogue = [](const QString& id) { return VerifiedEngineCatalog::engine(id); };
  dependencies.isInstalled = [](const ParakeetRecognizerConfiguration&) { return true; };
  dependencies.bundleFiles = [] { return std::vector<ModelArtifactVerifier::BundleFile>{}; };
  dependencies.selectAlternative = [](const QString& raw, std::span<const TranscriptWord> words,
                                      std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary) {
    return VocabularyAlternativeSelection::select(raw, words, alternatives, vocabulary);
  };
  ParakeetRecognizerEngine engine(ParakeetRecognizerConfiguration::v3(), std::move(dependencies));
  if (!engine.prepare({}).result()) return state.SkipWithError("the engine did not prepare");
  // The language check passes whatever the random weights write only for the automatic profile.
  const LanguageProfile profile{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage};

  std::vector<double> engineMs;
  std::vector<double> bareMs;
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool throughEngine = (turn + round) % 2 == 0;
      QElapsedTimer elapsed;
      elapsed.start();
      if (throughEngine) {
        const auto outcome = engine.transcribe(QUrl::fromLocalFile(recording), profile, std::nullopt, {}).result();
        if (!outcome) return state.SkipWithError(qPrintable(outcome.error().localizedDescription()));
        benchmark::DoNotOptimize(outcome->finalTranscript);
        engineMs.push_back(elapsed.nsecsElapsed() / 1e6);
      } else {
        const auto transcript = bare->transcribe(samples, false, {}).result();
        if (!transcript) return state.SkipWithError("the bare call failed");
        benchmark::DoNotOptimize(transcript->text);
        bareMs.push_back(elapsed.nsecsElapsed() / 1e6);
      }
    }
    ++round;
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < engineMs.size() && i < bareMs.size(); ++i) ratios.push_back(engineMs[i] / bareMs[i]);
  const double ours = bench::percentile(engineMs, 0.5);
  const double peer = bench::percentile(bareMs, 0.5);
  const double ratio = bench::percentile(ratios, 0.5);
  state.counters["engine_ms"] = ours;
  state.counters["bare_ms"] = peer;
  state.counters["ratio"] = ratio;
  bench::verdict("Decode of 10 s through the engine", number("%.1f ms (median paired ratio %.3f)", ours, ratio),
                 number("the bare SpeechRecognizer call: %.1f ms", peer), "ratio at most 1.05", ratio <= 1.05);
}

BENCHMARK(BM_EngineDecodeAgainstTheBareRecognizer)->Iterations(pellumar::bench::unlessBrief(20, 2))->Unit(benchmark::kMillisecond);

}  // namespace
