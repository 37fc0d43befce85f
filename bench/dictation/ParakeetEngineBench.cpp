// Real-time factor of our Parakeet engine (the v3 preset over the native library) against the pinned
// tree's own parakeet-cli, on the same 10 s recording, the same model file and the same thread
// count (the one our decodes would choose, fixed for both through PELLUMAR_DECODE_THREADS, 2 unless
// set). Goals: at most 1.02 times the peer warm, and 1.05 times cold. Both sides run in one loop, in
// turn first each round.
//
// - warm: the engine loaded beforehand; a transcription of the recording (read from its file) or a
//   preview of its samples, against parakeet-cli's run less its load time (its report's total
//   minus load: reading the recording and the decode).
// - cold: a new engine each round, its load and first transcription or preview (a load for a decode
//   goes without the warm-up on silence, which only prepare() runs), against
//   parakeet-cli's whole run (its process start, load, read and decode).
// - cold, prepared: as cold, with prepare() called just before (its load and warm-up on silence),
//   as when a dictation stops before the warm-up begun at its start is done: the warm-up's whole
//   cost, held to the cold goal. The digest verdict is shared
//   across rounds, as the run's engines share it: hashing the file once per launch is not the load.
//
// Two models: the generated one the tests use, and one with parakeet-tdt-0.6b-v3's real widths and
// depth (random weights, about 1.2 GB in half precision, seconds per decode).
// Memory: the resident peak while the engine loads and decodes once, over the resident size before;
// after release() the resident size must come back within 10 % of the size before the load.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/wordcheck/VocabularyAlternativeSelection.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/BenchWav.h"
#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

constexpr int kRate = 16000;
constexpr double kSeconds = 10.0;
constexpr double kWarmGoal = 1.02;
constexpr double kColdGoal = 1.05;

using pellumar::ParakeetTDTEngine;
using Preset = pellumar::ParakeetTDTConfiguration;

int threadCount() { return pellumar::bench::decodeThreadsFromEnvironment(2); }

std::vector<float> speechLikeSound(double seconds) {
  return pellumar::bench::speechLikeSound(seconds, 11, 0.05);
}

// The samples as the engine's reader gives them back from the file, for the previews.
std::vector<float> asRead(const std::vector<float>& samples) {
  std::vector<float> read(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    read[i] = static_cast<float>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f)) / 32768.0f;
  }
  return read;
}

long procStatusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(static_cast<int>(std::strlen(field))).trimmed().split(' ').front().toLong();
  }
  return -1;
}
long residentKiB() { return procStatusKiB("VmRSS:"); }
long residentPeakKiB() { return procStatusKiB("VmHWM:"); }
// Starts the resident peak again from the resident size now.
bool resetResidentPeak() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct Model {
  QString name;
  QString path;
  pellumar::VerifiedEngine pinned;
};

struct Setup {
  QTemporaryDir folder;
  QString problem;
  QString recording;
  std::vector<float> samples;
  std::vector<Model> models;
  std::shared_ptr<pellumar::VerifiedModelCatalog::VerificationCache> verifications =
      std::make_shared<pellumar::VerifiedModelCatalog::VerificationCache>();

  Setup() {
    recording = folder.filePath(QStringLiteral("recording.wav"));
    const auto sound = speechLikeSound(kSeconds);
    if (!pellumar::bench::writePcm16Wav(recording, sound)) problem = QStringLiteral("the recording could not be written");
    samples = asRead(sound);
    add(QStringLiteral("generated"), pellumar::testing::TinyParakeetShape{});
    // The real widths take a 1.2 GB file and a minute to write: a brief run, which only shows the
    // program runs to its end, goes without them.
    if (!pellumar::bench::brief()) add(QStringLiteral("realV3"), pellumar::testing::TinyParakeetShape::realV3());
  }

  // The model of a case, or null when this run did not write it.
  const Model* model(std::int64_t index) const {
    return index >= 0 && static_cast<size_t>(index) < models.size() ? &models[static_cast<size_t>(index)] : nullptr;
  }

  void add(const QString& name, const pellumar::testing::TinyParakeetShape& shape) {
    Model model;
    model.name = name;
    model.path = folder.filePath(name + QStringLiteral(".bin"));
    if (!pellumar::testing::writeTinyParakeetModel(model.path, shape)) {
      problem = QStringLiteral("the ") + name + QStringLiteral(" model could not be written");
      return;
    }
    model.pinned.descriptor.id = Preset::v3().engineID;
    model.pinned.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.pinned.sha256 = pellumar::VerifiedModelCatalog::sha256Hex(model.path).valueOr(QString());
    model.pinned.fileSizeBytes = QFile(model.path).size();
    models.push_back(model);
  }

  std::unique_ptr<ParakeetTDTEngine> engine(const Model& model) const {
    ParakeetTDTEngine::Dependencies dependencies;
    dependencies.library = &pellumar::nativeParakeetLibrary();
    dependencies.catalogue = [pinned = model.pinned](const QString&) { return std::optional(pinned); };
    dependencies.verifications = verifications;
    dependencies.mediaReader = pellumar::platform::systemMediaReader();
    dependencies.selectAlternative = [](const QString& raw, std::span<const pellumar::TranscriptWord> words,
                                        std::span<const pellumar::TranscriptAlternative> alternatives,
                                        const QStringList& vocabulary) {
      return pellumar::VocabularyAlternativeSelection::select(raw, words, alternatives, vocabulary);
    };
    return std::make_unique<ParakeetTDTEngine>(Preset::v3(), model.path, std::move(dependencies));
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

const pellumar::LanguageProfile english{QStringLiteral("en"), pellumar::TranscriptionOutputMode::spokenLanguage};

// One use of the engine, in milliseconds; negative when it failed.
// With `prepareFirst`, the clock includes a prepare() just before.
double timedUse(ParakeetTDTEngine& engine, bool preview, bool prepareFirst = false) {
  QElapsedTimer clock;
  clock.start();
  if (prepareFirst && !pellumar::testing::waitForResult(engine.prepare({}))) return -1;
  const auto outcome = preview ? pellumar::testing::waitForResult(engine.enqueuePreview(setup().samples, english, {}))
                               : pellumar::testing::waitForResult(engine.transcribe(
                                     QUrl::fromLocalFile(setup().recording), english, std::nullopt, {}));
  const double milliseconds = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  return outcome ? milliseconds : -1;
}

struct CliRun {
  double wallMs = -1;  // the whole run
  double afterLoadMs = -1;  // its report's total time less its load time
};

double reported(const QString& report, const char* label) {
  const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(R"(\s*=\s*([0-9.]+) ms)"));
  const auto match = pattern.match(report);
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

CliRun cliRun(const Model& model) {
  QProcess cli;
  QElapsedTimer clock;
  clock.start();
  cli.start(QStringLiteral(PELLUMAR_PARAKEET_CLI),
            {QStringLiteral("-m"), model.path, QStringLiteral("-f"), setup().recording, QStringLiteral("-t"),
             QString::number(threadCount()), QStringLiteral("-ng")});
  if (!cli.waitForFinished(600'000) || cli.exitStatus() != QProcess::NormalExit || cli.exitCode() != 0) return {};
  CliRun run;
  run.wallMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  const QString report = QString::fromUtf8(cli.readAllStandardError());
  const double total = reported(report, "total time");
  const double load = reported(report, "load time");
  if (total >= 0 && load >= 0) run.afterLoadMs = total - load;
  return run;
}

double median(const std::vector<double>& values) { return pellumar::bench::percentile(values, 0.5); }

// range(0): the model; range(1): 0 transcribe, 1 preview; range(2): 0 warm, 1 cold, 2 cold prepared.
void BM_ParakeetEngineAgainstParakeetCli(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) {
    state.SkipWithError(shared.problem.toStdString().c_str());
    return;
  }
  const Model* found = shared.model(state.range(0));
  if (found == nullptr) {
    state.SkipWithError("the real v3 widths are written only in a full run");
    return;
  }
  const Model& model = *found;
  const bool preview = state.range(1) == 1;
  const bool prepared = state.range(2) == 2;
  const bool cold = state.range(2) >= 1;
  qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threadCount()));
  std::unique_ptr<ParakeetTDTEngine> warm;
  if (!cold) {
    warm = shared.engine(model);
    if (!pellumar::testing::waitForResult(warm->prepare({}))) {
      state.SkipWithError("the engine could not load the model");
      return;
    }
  }
  std::vector<double> ours;
  std::vector<double> peer;
  int round = 0;
  for (auto _ : state) {
    double mine = -1;
    CliRun theirs;
    const auto runOurs = [&] {
      if (!cold) {
        mine = timedUse(*warm, preview);
        return;
      }
      auto fresh = shared.engine(model);
      mine = timedUse(*fresh, preview, prepared);
    };
    if (round++ % 2 == 0) {
      runOurs();
      theirs = cliRun(model);
    } else {
      theirs = cliRun(model);
      runOurs();
    }
    const double against = cold ? theirs.wallMs : theirs.afterLoadMs;
    if (mine < 0 || against < 0) {
      state.SkipWithError(mine < 0 ? "our engine failed" : "parakeet-cli failed or printed no timings");
      return;
    }
    ours.push_back(mine);
    peer.push_back(against);
    state.SetIterationTime(mine / 1000.0);
  }
  const double ratio = median(ours) / median(peer);
  const std::string figure = std::string(preview ? "preview" : "transcribe") + " RTF, " + model.name.toStdString() +
                             (prepared ? ", cold prepared" : cold ? ", cold" : ", warm");
  const double seconds = kSeconds * 1000.0;
  pellumar::bench::verdict(figure, pellumar::bench::number("%.4f (%.0f ms, %.3fx)", median(ours) / seconds, median(ours), ratio),
                           pellumar::bench::number("peer (parakeet-cli, same file and %d threads) %.4f (%.0f ms)", threadCount(),
                                                   median(peer) / seconds, median(peer)),
                           pellumar::bench::number("at most %.2fx the peer", cold ? kColdGoal : kWarmGoal),
                           ratio <= (cold ? kColdGoal : kWarmGoal));
}

// The resident memory of one load and decode, and what release gives back.
void BM_ParakeetEngineLoadAndRelease(benchmark::State& state) {
  auto& shared = setup();
  if (!shared.problem.isEmpty()) {
    state.SkipWithError(shared.problem.toStdString().c_str());
    return;
  }
  const Model* found = shared.model(state.range(0));
  if (found == nullptr) {
    state.SkipWithError("the real v3 widths are written only in a full run");
    return;
  }
  const Model& model = *found;
  std::vector<double> before;
  std::vector<double> peaks;
  std::vector<double> after;
  for (auto _ : state) {
    auto engine = shared.engine(model);
    before.push_back(static_cast<double>(residentKiB()) / 1024.0);
    if (!resetResidentPeak()) {
      state.SkipWithError("the resident peak cannot be reset here");
      return;
    }
    if (timedUse(*engine, false) < 0) {
      state.SkipWithError("our engine failed");
      return;
    }
    peaks.push_back(static_cast<double>(residentPeakKiB()) / 1024.0);
    pellumar::testing::waitForFinished(engine->release());
    after.push_back(static_cast<double>(residentKiB()) / 1024.0);
  }
  const std::string name = model.name.toStdString();
  const double grown = median(after) - median(before);
  pellumar::bench::verdict("load peak resident memory, " + name,
                           pellumar::bench::number("%.1f MiB (+%.1f MiB)", median(peaks), median(peaks) - median(before)),
                           pellumar::bench::number("floor (before the load) %.1f MiB; model file %.1f MiB", median(before),
                                                   static_cast<double>(model.pinned.fileSizeBytes.value_or(0)) / 1048576.0),
                           "recorded", true);
  pellumar::bench::verdict("resident memory after release, " + name,
                           pellumar::bench::number("%.1f MiB (%+.1f MiB)", median(after), grown),
                           pellumar::bench::number("floor (before the load) %.1f MiB", median(before)),
                           "within 10 % of the floor", std::abs(grown) <= 0.10 * median(before));
}

}  // namespace

// Warm, cold and cold prepared, transcribe and preview, on the generated model (0) and the real v3 shapes (1).
BENCHMARK(BM_ParakeetEngineAgainstParakeetCli)
    ->ArgsProduct({{0}, {0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
// Rounds of seconds, whose figures move by a few per cent between runs: five give a steadier median.
BENCHMARK(BM_ParakeetEngineAgainstParakeetCli)
    ->ArgsProduct({{1}, {0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParakeetEngineLoadAndRelease)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The peer is built on demand (its own whole build of whisper.cpp), not with every build: without
  // it nothing here is measured, which the suite reports as a skip rather than a pass.
  if (!QFileInfo(QStringLiteral(PELLUMAR_PARAKEET_CLI)).isExecutable()) {
    std::fprintf(stderr, "parakeet-cli, the peer this benchmark measures against, is not built: %s\n"
                         "Build it first: cmake --build build --target whisper_cli_build\n",
                 PELLUMAR_PARAKEET_CLI);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
