// A recording transcribed with the Parakeet v3 engine from a new process, as a user starts it:
// `pellumar transcribe FILE` with that engine chosen for Transcribe in the settings and its file in
// the models folder, against the pinned tree's own parakeet-cli on the same model file, recording
// and thread count (PELLUMAR_DECODE_THREADS for ours, -t for the peer; 2 unless set, what the
// command chooses on four processors). Goal: the whole run at most 1.05 times the peer's.
//
// Each round starts both programs once, in turn first, and times each from its start to its end
// (wall time, and the processor time of all its threads from wait4). Both pay for starting a
// process, reading the recording and the model and decoding; ours also for the settings, the
// engines it finds, the windows of the file transcription and the formatting of the text. The model
// file was verified by an earlier run, as after its download: that run (untimed) keeps the verdict
// in the application's record, and every timed run finds it there. That run also leaves the model
// in the page cache for both sides.
//
// Two models: the generated one the tests use (argument 0), and one with parakeet-tdt-0.6b-v3's real
// widths and depth (argument 1: random weights, about 1.2 GB in half precision, written only when
// such a case runs, so `--benchmark_filter=/0/` measures the start-up alone); 5 s and 60 s of
// speech-like sound as 16-bit WAV, which both readers take as it is. Run it pinned (`taskset -c 4-7 ...`): both children
// inherit the processors. The brief run of the suite takes the generated model and 5 s, one round.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/BenchInputs.h"
#include "support/BenchWav.h"
#include "support/ChildSpawn.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

constexpr int kRate = 16000;
constexpr double kGoal = 1.05;

using Preset = pellumar::ParakeetTDTConfiguration;

int threadCount() { return pellumar::bench::decodeThreadsFromEnvironment(2); }

struct ChildRun {
  double milliseconds = -1;  // negative when the program failed
  double processorMilliseconds = 0;  // user and system time of the child and its threads
};

// Runs a program to its end with this environment, its output (standard output and error) in
// `output`.
ChildRun runChild(const QString& program, const QStringList& arguments, const QStringList& environment,
                  const QString& output) {
  QElapsedTimer timer;
  timer.start();
  const auto pid = pellumar::bench::spawnChild(program, arguments, output, environment);
  if (!pid) return {};
  int status = 0;
  rusage usage{};
  if (wait4(*pid, &status, 0, &usage) != *pid) return {};
  const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  ChildRun run;
  run.processorMilliseconds = pellumar::bench::processorMilliseconds(usage);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.milliseconds = wall;
  return run;
}

QString contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// One model, in a data folder of its own: its file in that folder's models folder under the
// preset's name, pinned by a test catalogue beside it.
struct Model {
  QString name;
  QString path;
  QStringList environment;  // the command's: the bench's own, with this model's data folder
};

struct Setup {
  QTemporaryDir folder;
  QString problem;
  std::map<int, QString> recordings;  // by length in seconds
  std::map<int, Model> models;        // by the benchmark's model argument, each made on first use

  Setup() {
    // The command's home: every run reads the same settings; each model has its data folder.
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString config = QDir(home).filePath(QStringLiteral(".config"));
    if (!QDir().mkpath(config)) {
      problem = QStringLiteral("the home folder could not be made");
      return;
    }
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    qputenv("XDG_CACHE_HOME", QDir(home).filePath(QStringLiteral(".cache")).toLocal8Bit());
    qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threadCount()));
    // Transcribe's engine chosen as on the Transcribe page.
    pellumar::FileTranscriptionPreferences::saveEngineID(
        pellumar::EngineIdentifiers::parakeetTDTv3,
        *pellumar::RuntimeIdentity::userDefaults(pellumar::platform::ProcessSettings::shared()));
    // The command reads the file in its own process.
    pellumar::platform::ProcessSettings::shared().waitUntilWritten();
    const std::vector<int> lengths = pellumar::bench::brief() ? std::vector<int>{5} : std::vector<int>{5, 60};
    for (const int seconds : lengths) {
      const QString path = folder.filePath(QStringLiteral("speech-%1s.wav").arg(seconds));
      if (!pellumar::bench::writePcm16Wav(path, pellumar::bench::speechLikeSound(seconds, 11, 0.05))) {
        problem = QStringLiteral("the recording could not be written");
        return;
      }
      recordings[seconds] = path;
    }
  }

  // The model of a benchmark argument (0: generated, 1: the real widths), written, pinned and
  // verified when a case first asks for it: a run filtered to the generated cases never writes and
  // hashes the real widths' 1.2 GB. Null, with the problem said, when it could not be made.
  const Model* model(int index) {
    if (const auto found = models.find(index); found != models.end()) return &found->second;
    if (!problem.isEmpty()) return nullptr;
    const bool made = index == 0 ? add(index, QStringLiteral("generated"), pellumar::testing::TinyParakeetShape{})
                                 : add(index, QStringLiteral("realV3"), pellumar::testing::TinyParakeetShape::realV3());
    return made ? &models.at(index) : nullptr;
  }

  bool add(int index, const QString& name, const pellumar::testing::TinyParakeetShape& shape) {
    Model model;
    model.name = name;
    const QString data = folder.filePath(QStringLiteral("data-") + name);
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    const auto modelsFolder = pellumar::VerifiedModelCatalog::modelsDirectory(pellumar::platform::XdgFileLocations());
    if (!modelsFolder || !QDir().mkpath(*modelsFolder)) {
      problem = QStringLiteral("the models folder of the ") + name + QStringLiteral(" model could not be made");
      return false;
    }
    model.path = QDir(*modelsFolder).filePath(Preset::v3().modelFilename);
    if (!pellumar::testing::writeTinyParakeetModel(model.path, shape)) {
      problem = QStringLiteral("the ") + name + QStringLiteral(" model could not be written");
      return false;
    }
    // The test catalogue pins the generated file in place of the published one.
    pellumar::LaunchModelCatalogue::TestEngineFile pin;
    pin.engineID = pellumar::EngineIdentifiers::parakeetTDTv3;
    pin.filename = Preset::v3().modelFilename;
    pin.sha256 = pellumar::VerifiedModelCatalog::sha256Hex(model.path).valueOr(QString());
    pin.sizeBytes = QFileInfo(model.path).size();
    const QString catalogue = folder.filePath(QStringLiteral("catalogue-") + name + QStringLiteral(".json"));
    QFile file(catalogue);
    if (!file.open(QIODevice::WriteOnly)) {
      problem = QStringLiteral("the test catalogue could not be written");
      return false;
    }
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("models"), QJsonArray{}},
                                         {QStringLiteral("engineFiles"),
                                          QJsonArray{pellumar::LaunchModelCatalogue::testEngineFileJson(pin)}}})
                   .toJson());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.close();
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(pellumar::LaunchModelCatalogue::testCatalogueVariable, catalogue);
    model.environment = environment.toStringList();
    // The run after the download: it verifies the file and keeps the verdict for the timed runs.
    const QString output = folder.filePath(QStringLiteral("first-run.txt"));
    if (runChild(QStringLiteral(PELLUMAR_TRANSCRIBE_COMMAND), {QStringLiteral("transcribe"), recordings.begin()->second},
                 model.environment, output)
            .milliseconds < 0) {
      problem = QStringLiteral("pellumar transcribe failed on the ") + name + QStringLiteral(" model: ") + contents(output);
      return false;
    }
    models.emplace(index, model);
    return true;
  }
};

Setup& setup() {
  static Setup shared;
  return shared;
}

ChildRun ourRun(const Model& model, const QString& recording) {
  return runChild(QStringLiteral(PELLUMAR_TRANSCRIBE_COMMAND), {QStringLiteral("transcribe"), recording}, model.environment,
                  setup().folder.filePath(QStringLiteral("pellumar-output.txt")));
}

ChildRun peerRun(const Model& model, const QString& recording) {
  return runChild(QStringLiteral(PELLUMAR_PARAKEET_CLI),
                  {QStringLiteral("-m"), model.path, QStringLiteral("-f"), recording, QStringLiteral("-t"),
                   QString::number(threadCount()), QStringLiteral("-ng")},
                  model.environment, setup().folder.filePath(QStringLiteral("parakeet-cli-output.txt")));
}

double median(const std::vector<double>& values) { return pellumar::bench::percentile(values, 0.5); }

// range(0): the model; range(1): the recording's length in seconds.
void BM_ParakeetTranscribeCommandAgainstParakeetCli(benchmark::State& state) {
  auto& shared = setup();
  const Model* made = shared.model(static_cast<int>(state.range(0)));
  if (!made) {
    state.SkipWithError(shared.problem.toStdString().c_str());
    return;
  }
  const Model& model = *made;
  const int seconds = static_cast<int>(state.range(1));
  const QString& recording = shared.recordings.at(seconds);
  std::vector<double> ours;
  std::vector<double> oursProcessor;
  std::vector<double> peer;
  std::vector<double> peerProcessor;
  int round = 0;
  for (auto _ : state) {
    ChildRun mine;
    ChildRun theirs;
    if (round++ % 2 == 0) {
      mine = ourRun(model, recording);
      theirs = peerRun(model, recording);
    } else {
      theirs = peerRun(model, recording);
      mine = ourRun(model, recording);
    }
    if (mine.milliseconds < 0 || theirs.milliseconds < 0) {
      const QString says = contents(shared.folder.filePath(mine.milliseconds < 0 ? QStringLiteral("pellumar-output.txt")
                                                                                 : QStringLiteral("parakeet-cli-output.txt")));
      state.SkipWithError(((mine.milliseconds < 0 ? "pellumar transcribe failed: " : "parakeet-cli failed: ") + says)
                              .toStdString()
                              .c_str());
      return;
    }
    ours.push_back(mine.milliseconds);
    oursProcessor.push_back(mine.processorMilliseconds);
    peer.push_back(theirs.milliseconds);
    peerProcessor.push_back(theirs.processorMilliseconds);
    state.SetIterationTime(mine.milliseconds / 1000.0);
  }
  const double ratio = median(ours) / median(peer);
  const double processorRatio = median(oursProcessor) / median(peerProcessor);
  state.counters["ours_ms"] = median(ours);
  state.counters["peer_ms"] = median(peer);
  state.counters["time_ratio"] = ratio;
  state.counters["cpu_ratio"] = processorRatio;
  double load[1] = {0};
  getloadavg(load, 1);
  pellumar::bench::verdict(
      pellumar::bench::number("new process, %d s, ", seconds) + model.name.toStdString(),
      pellumar::bench::number("%.0f ms (%.3fx), processor %.0f ms (%.3fx)", median(ours), ratio, median(oursProcessor),
                              processorRatio),
      pellumar::bench::number("peer (parakeet-cli, same file, recording and %d threads) %.0f ms, processor %.0f ms; "
                              "%zu rounds, load %.1f",
                              threadCount(), median(peer), median(peerProcessor), ours.size(), load[0]),
      "at most 1.05x the peer", ratio <= kGoal);
}

}  // namespace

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
  const bool brief = pellumar::bench::brief();
  // The generated model decodes in milliseconds, so its rounds are many; the real widths' take seconds.
  for (const int seconds : brief ? std::vector<int>{5} : std::vector<int>{5, 60}) {
    benchmark::RegisterBenchmark("BM_ParakeetTranscribeCommandAgainstParakeetCli",
                                 BM_ParakeetTranscribeCommandAgainstParakeetCli)
        ->Args({0, seconds})
        ->UseManualTime()
        ->Iterations(brief ? 1 : 9)
        ->Unit(benchmark::kMillisecond);
    if (brief) continue;
    benchmark::RegisterBenchmark("BM_ParakeetTranscribeCommandAgainstParakeetCli",
                                 BM_ParakeetTranscribeCommandAgainstParakeetCli)
        ->Args({1, seconds})
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
