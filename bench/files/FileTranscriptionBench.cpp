// A whole file through `pellumar transcribe`'s run (reader, windows, Whisper engine) against
// whisper.cpp's own whisper-cli on the same file, model (the real tiny model's shapes, with a
// decoder that writes a short sentence) and thread count, for recordings of 10 and 20 minutes.
// Both sides run as child processes, alternately and in turn first, so that both meet the machine
// alike and each peak of resident memory is the program's own. Each side's encoder passes are
// counted (whisper-cli's from its timing report, ours from the engine's count), since a pass of
// 30 s of audio is the bulk of the work and its count is what the cutting of windows decides.
// Goals: wall time at most 1.05x, no more encoder passes, and a peak below the peer's (the file
// is never held whole, whisper-cli holds it and its spectrogram).
//
// The real-time factor of a whole run (reader, windows, Whisper decode) over a minute of the spoken
// sentence fixture repeated, with a generated model of the tiny shape that writes a short sentence.
//
// The file-transcription run over recordings of 1 and 60 minutes (a tone that rises and falls
// like speech, with a pause every 20 s), decoded by an engine that answers every window at once:
// the time the reader, the pause tracker, the window files and the events cost per hour of audio,
// and the peak memory of the process after each length (goal: flat, the file is never held whole).

#include <benchmark/benchmark.h>

#include "support/Brief.h"
#include "support/BenchInputs.h"
#include "support/ChildSpawn.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "pellumar/core/engine/WhisperDecoding.h"

#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

namespace {

using namespace pellumar;

class NullEngine final : public SpeechEngine {
 public:
  EngineDescriptor descriptor() const override {
    EngineDescriptor made;
    made.id = QStringLiteral("null");
    made.displayName = QStringLiteral("Null");
    return made;
  }
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool isAvailable() const override { return true; }
  QFuture<Status<EngineFailure>> prepare(std::stop_token) override { return answered(Status<EngineFailure>(Done{})); }
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl&, const LanguageProfile&,
                                                                  const std::optional<QString>&, std::stop_token) override {
    const QString text = QStringLiteral("a window of speech");
    return answered(Expected<TranscriptionResult, EngineFailure>(TranscriptionResult(
        text, text, 0, false, QStringLiteral("null"), 0, {}, 0, {}, {}, false, false, SubtitleTimingSource::segment)));
  }

 private:
  template <typename T>
  static QFuture<T> answered(T value) {
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
  }
};

// A FLAC recording of `minutes`, made once per run of the benchmark.
QString recording(const QTemporaryDir& folder, int minutes) {
  const QString path = folder.filePath(QStringLiteral("talk-%1.flac").arg(minutes));
  if (QFile::exists(path)) return path;
  // 19 s of tone and 1 s of pause, repeated.
  QProcess sox;
  sox.start(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
             path, QStringLiteral("synth"), QStringLiteral("19"), QStringLiteral("sine"), QStringLiteral("300"),
             QStringLiteral("tremolo"), QStringLiteral("4"), QStringLiteral("90"), QStringLiteral("vol"),
             QStringLiteral("0.5"), QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("1"),
             QStringLiteral("repeat"), QString::number(minutes * 3 - 1)});
  sox.waitForFinished(600'000);
  return path;
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void TranscriptionLoopWithANullEngine(benchmark::State& state) {
  static QTemporaryDir folder;
  const int minutes = static_cast<int>(state.range(0));
  const QString path = recording(folder, minutes);
  auto engine = std::make_shared<NullEngine>();
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(path), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, folder.path());
  double audioSeconds = 0;
  double runSeconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const auto transcript = FileTranscriber::transcribe(
        *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
        [](const FileTranscriptionEvent&) {}, {});
    if (!transcript) {
      state.SkipWithError(qPrintable(describe(transcript.error())));
      return;
    }
    audioSeconds = transcript->mediaDurationSeconds;
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  }
  state.counters["audio_s"] = audioSeconds;
  state.counters["loop_s_per_audio_hour"] = runSeconds / static_cast<double>(state.iterations()) * 3600.0 / audioSeconds;
  state.counters["peak_rss_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
  static double peakAfterOneMinute = 0;
  const double peak = static_cast<double>(peakKilobytes()) / 1024.0;
  if (state.range(0) == 1) {
    peakAfterOneMinute = peak;
  } else if (peakAfterOneMinute > 0) {
    using pellumar::bench::number;
    pellumar::bench::verdict("peak memory after an hour of file", number("%.1f MB", peak),
                             number("floor (the peak after one minute) %.1f MB", peakAfterOneMinute),
                             "at most 1.10x (flat: the file is never held whole)", peak <= 1.10 * peakAfterOneMinute);
  }
}
// A brief run's long file is ten minutes: an hour is most of its time.
BENCHMARK(TranscriptionLoopWithANullEngine)->Arg(1)->Arg(pellumar::bench::unlessBrief(60, 10))->Unit(benchmark::kMillisecond)->Iterations(1);

// A brief run's file is 20 seconds, one window: a minute's decode is most of its time.
const int speechSeconds = pellumar::bench::unlessBrief(60, 20);

void RealTimeFactorWithATinyShapedWhisperModel(benchmark::State& state) {
  static QTemporaryDir folder;
  const auto& fixtures = pellumar::testing::SpeechFixtures::shared();
  if (!fixtures.ready) {
    state.SkipWithError(qPrintable(fixtures.problem));
    return;
  }
  const QString model = folder.filePath(QStringLiteral("ggml-tiny-shaped.bin"));
  const QString speech = folder.filePath(QStringLiteral("speech-%1s.wav").arg(speechSeconds));
  if (!QFile::exists(model)) {
    auto shape = pellumar::testing::TinyWhisperShape::tiny();
    for (const char* word : {" please", " send", " the", " report", " to", " the", " whole", " team"}) {
      shape.vocabularyTokens.emplace_back(word);
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    QStringList cut;
    for (int i = 0; i <= 30; ++i) cut << fixtures.speechWav16k;
    cut << QStringLiteral("-r") << QStringLiteral("16000") << QStringLiteral("-c") << QStringLiteral("1") << speech
        << QStringLiteral("trim") << QStringLiteral("0") << QString::number(speechSeconds);
    if (!pellumar::testing::writeTinyWhisperModel(model, shape) ||
        !pellumar::testing::SpeechFixtures::run(QStringLiteral("sox"), cut)) {
      state.SkipWithError("cannot make the model or the recording");
      return;
    }
  }
  static const auto catalogue = pellumar::testing::TestCatalogue::withFiles({model});
  auto engine = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                      WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr,
                                                                                       nullptr, nullptr});
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(speech), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, folder.path());
  double audioSeconds = 0;
  double runSeconds = 0;
  for (auto _ : state) {
    const auto started = std::chrono::steady_clock::now();
    const auto transcript = FileTranscriber::transcribe(
        *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
        [](const FileTranscriptionEvent&) {}, {});
    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A random model may write nothing that counts as speech; the decode still ran in full.
    if (!transcript && !std::holds_alternative<FileTranscriptionError>(transcript.error())) {
      state.SkipWithError(qPrintable(describe(transcript.error())));
      return;
    }
    audioSeconds = speechSeconds;
  }
  state.counters["real_time_factor"] = runSeconds / static_cast<double>(state.iterations()) / audioSeconds;
  const double factor = runSeconds / static_cast<double>(state.iterations()) / audioSeconds;
  pellumar::bench::verdict("real-time factor of a minute's file", pellumar::bench::number("%.3f", factor),
                           "against the audio's own length (1.0)", "under 0.5", factor < 0.5);
}
BENCHMARK(RealTimeFactorWithATinyShapedWhisperModel)->Unit(benchmark::kMillisecond)->Iterations(pellumar::bench::unlessBrief(2, 1));

// --- A whole file against whisper-cli ---

int threadCount() { return pellumar::bench::decodeThreadsFromEnvironment(4); }

// The generated model that writes a short sentence whatever it hears (so that both sides decode a
// few tokens per pass, not the token limit), and the spoken sentence fixture repeated to 10 and
// 20 minutes, as 16-bit WAV, which both programs read.
struct PairedSetup {
  QTemporaryDir folder;
  QString model;
  std::map<int, QString> recordings;  // by minutes
  QString problem;

  PairedSetup() {
    const auto& fixtures = pellumar::testing::SpeechFixtures::shared();
    if (!fixtures.ready) {
      problem = fixtures.problem;
      return;
    }
    model = folder.filePath(QStringLiteral("ggml-tiny-shaped.bin"));
    auto shape = pellumar::testing::TinyWhisperShape::tiny();
    for (const char* word : {" please", " send", " the", " report", " to", " the", " whole", " team"}) {
      shape.vocabularyTokens.emplace_back(word);
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    if (!pellumar::testing::writeTinyWhisperModel(model, shape)) {
      problem = QStringLiteral("cannot write the model");
      return;
    }
    for (const int minutes : {10, 20}) {
      const QString path = folder.filePath(QStringLiteral("speech-%1min.wav").arg(minutes));
      const int seconds = minutes * 60;
      if (auto made = pellumar::testing::SpeechFixtures::run(
              QStringLiteral("sox"), {fixtures.speechWav16k, QStringLiteral("-r"), QStringLiteral("16000"),
                                      QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"),
                                      path, QStringLiteral("repeat"), QString::number(seconds),
                                      QStringLiteral("trim"), QStringLiteral("0"), QString::number(seconds)});
          !made) {
        problem = made.error().message;
        return;
      }
      recordings[minutes] = path;
    }
  }
};

// The whole run of `pellumar transcribe` on the Whisper engine, as the child process
// `--transcribe-child <model> <recording> <scratch folder>`: windows of 60 to 90 s, no formatting.
// The engine is warmed up first (as the run itself does), so that the encoder passes it writes to
// standard error ("encoder passes = N") are the file's alone.
int transcribeChild(const QString& model, const QString& recording, const QString& scratch) {
  static const auto catalogue = pellumar::testing::TestCatalogue::withFiles({model});
  auto engine = std::make_shared<WhisperSpeechEngine>(PellumarConfiguration{model, LanguageProfile::english()},
                                                      WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr,
                                                                                       nullptr, nullptr, nullptr});
  engine->prepare({}).waitForFinished();
  const long long warmUp = engine->transcriber().encoderPasses();
  const auto request = FileTranscriptionRequest::make(QUrl::fromLocalFile(recording), engine, LanguageProfile::english(),
                                                      TranscriptFormattingMode::off, 60, 90, scratch);
  int windows = 0;
  const auto transcript = FileTranscriber::transcribe(
      *request, [](const FileTranscriptPiece& piece, std::stop_token) { return piece.text; }, std::nullopt,
      [&windows](const FileTranscriptionEvent& event) {
        windows += std::holds_alternative<FileTranscriptionEvents::RawPieceAppended>(event);
      },
      {});
  if (!transcript) {
    std::fprintf(stderr, "%s\n", qPrintable(describe(transcript.error())));
    return 1;
  }
  std::fprintf(stderr, "encoder passes = %lld\nwindows = %d\n", engine->transcriber().encoderPasses() - warmUp, windows);
  return 0;
}

struct ChildRun {
  double milliseconds = -1;  // negative when the program failed
  double processorMilliseconds = 0;
  double peakMiB = 0;
};

long procKiB(pid_t pid, const std::string& key) {
  std::ifstream values("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(values, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// Runs a program to its end with its standard output and error in `output`; its wall and
// processor time and the resident peak of its own program (VmHWM, looked at while it runs: the
// peak wait4 reports starts from this process's own, which a smaller child inherits).
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& output) {
  QElapsedTimer timer;
  timer.start();
  const auto spawned = pellumar::bench::spawnChild(program, arguments, output);
  if (!spawned) return {};
  const pid_t pid = *spawned;
  int status = 0;
  rusage usage{};
  long peakKiB = 0;
  while (true) {
    const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (ended != 0) return {};
    peakKiB = std::max(peakKiB, procKiB(pid, "VmHWM:"));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ChildRun run;
  run.peakMiB = static_cast<double>(peakKiB) / 1024.0;
  run.processorMilliseconds = pellumar::bench::processorMilliseconds(usage);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return run;
}

// The first whole number that `pattern` captures in a child's output, or -1.
long long reportedCount(const QString& output, const QString& pattern) {
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const auto match = QRegularExpression(pattern).match(QString::fromUtf8(file.readAll()));
  return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void FileTranscriptionAgainstWhisperCli(benchmark::State& state) {
  // The peer is built on demand (its own whole build of whisper.cpp), not with every build.
  if (!QFileInfo(QStringLiteral(PELLUMAR_WHISPER_CLI)).isExecutable()) {
    state.SkipWithError("whisper-cli, the peer, is not built: cmake --build build --target whisper_cli_build");
    return;
  }
  static PairedSetup setup;
  if (!setup.problem.isEmpty()) {
    state.SkipWithError(qPrintable(setup.problem));
    return;
  }
  const int minutes = static_cast<int>(state.range(0));
  const QString recording = setup.recordings.at(minutes);
  const int threads = threadCount();
  qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threads));
  const QString oursOutput = setup.folder.filePath(QStringLiteral("ours.txt"));
  const QString cliOutput = setup.folder.filePath(QStringLiteral("whisper-cli.txt"));
  const auto runOurs = [&] {
    return runChild(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--transcribe-child"), setup.model, recording, setup.folder.path()}, oursOutput);
  };
  // The sampling our engine uses on a model this size: beam search of 5 at temperature 0, one
  // sampled candidate above it, the same fallback steps, no flash attention.
  const auto runCli = [&] {
    return runChild(QStringLiteral(PELLUMAR_WHISPER_CLI),
                    {QStringLiteral("-m"), setup.model, QStringLiteral("-f"), recording, QStringLiteral("-t"),
                     QString::number(threads), QStringLiteral("-l"), QStringLiteral("en"), QStringLiteral("-bs"),
                     QString::number(WhisperDecoding::beamSize), QStringLiteral("-bo"), QStringLiteral("1"),
                     QStringLiteral("-tp"), QStringLiteral("0"), QStringLiteral("-tpi"), QStringLiteral("0.2"),
                     QStringLiteral("-nfa")},
                    cliOutput);
  };
  std::vector<double> oursMs, cliMs, oursCpuMs, cliCpuMs, oursPeaks, cliPeaks;
  long long oursPasses = -1, cliPasses = -1, windows = -1;
  int round = 0;
  for (auto _ : state) {
    // Turn about: each side goes first in every other round.
    ChildRun ours, cli;
    if (round++ % 2 == 0) {
      ours = runOurs();
      cli = runCli();
    } else {
      cli = runCli();
      ours = runOurs();
    }
    if (ours.milliseconds < 0 || cli.milliseconds < 0) {
      state.SkipWithError(ours.milliseconds < 0 ? "our run failed" : "whisper-cli failed");
      return;
    }
    oursPasses = reportedCount(oursOutput, QStringLiteral("encoder passes = (\\d+)"));
    windows = reportedCount(oursOutput, QStringLiteral("windows = (\\d+)"));
    cliPasses = reportedCount(cliOutput, QStringLiteral("encode time\\s*=\\s*[0-9.]+ ms /\\s*(\\d+) runs"));
    oursMs.push_back(ours.milliseconds);
    cliMs.push_back(cli.milliseconds);
    oursCpuMs.push_back(ours.processorMilliseconds);
    cliCpuMs.push_back(cli.processorMilliseconds);
    oursPeaks.push_back(ours.peakMiB);
    cliPeaks.push_back(cli.peakMiB);
    state.SetIterationTime(ours.milliseconds / 1000.0);
  }
  // Medians: one round slowed down by the machine's other work moves a mean, not a median.
  const auto median = [](const std::vector<double>& values) { return pellumar::bench::percentile(values, 0.5); };
  const double ratio = median(oursMs) / median(cliMs);
  state.counters["threads"] = threads;
  state.counters["ours_ms"] = median(oursMs);
  state.counters["whisper_cli_ms"] = median(cliMs);
  state.counters["time_ratio"] = ratio;
  state.counters["cpu_ratio"] = median(oursCpuMs) / median(cliCpuMs);
  state.counters["ours_passes"] = static_cast<double>(oursPasses);
  state.counters["whisper_cli_passes"] = static_cast<double>(cliPasses);
  state.counters["windows"] = static_cast<double>(windows);
  state.counters["ours_peak_MiB"] = median(oursPeaks);
  state.counters["whisper_cli_peak_MiB"] = median(cliPeaks);
  using pellumar::bench::number;
  const std::string length = number("%d-minute file", minutes);
  pellumar::bench::verdict("file transcription wall time, " + length, number("%.0f ms (%.3fx)", median(oursMs), ratio),
                           number("peer (whisper-cli, same file, model and %d threads) %.0f ms", threads, median(cliMs)),
                           "at most 1.05x", ratio <= 1.05);
  pellumar::bench::verdict("encoder passes, " + length,
                           number("%lld passes over %lld windows", oursPasses, windows),
                           number("peer (whisper-cli) %lld passes", cliPasses), "at most the peer's",
                           oursPasses >= 0 && cliPasses >= 0 && oursPasses <= cliPasses);
  pellumar::bench::verdict("file transcription peak memory, " + length, number("%.1f MiB", median(oursPeaks)),
                           number("peer (whisper-cli) %.1f MiB", median(cliPeaks)), "below the peer's",
                           median(oursPeaks) < median(cliPeaks));
}
BENCHMARK(FileTranscriptionAgainstWhisperCli)->Arg(10)->Arg(20)->UseManualTime()->Iterations(pellumar::bench::unlessBrief(3, 1))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc == 5 && QByteArray(argv[1]) == "--transcribe-child") {
    return transcribeChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
  }
  // Both sides decode with this many threads.
  if (!qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) qputenv("PELLUMAR_DECODE_THREADS", "4");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
