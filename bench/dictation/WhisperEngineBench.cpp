// Decode time and peak memory of 10 s and 60 s of speech through our Whisper engine against
// whisper.cpp's own whisper-cli, on the same generated model (the real tiny model's shapes, with a
// decoder that writes a short sentence and ends) and thread count, reported as ratios (goal: time
// at most 1.05). The two do the same work: whisper-cli gets the recording with the 0.5 s of
// silence our engine puts in front, and the sampling our engine uses (beam search of 5 at
// temperature 0, one candidate per fallback temperature, the same fallback steps, no flash
// attention). Each side runs as a child process per iteration, started the same way, so that its
// peak resident memory is its own: both pay for starting a process, reading the recording and
// loading the model (and we for the clean-up passes, the language guard and looking the model up
// in the record of verified files: it was verified once, as after its download, and is not read
// again for that while nothing touches it). The recordings are 32-bit float WAV, as the
// application records them.
//
// Memory is also split into what each program holds once it has started (its libraries and
// their set-up: the peak of a run that only starts) and what the decode adds on top, so that a
// difference shows where it lives. The resident peak counts the pages of every shared library a
// program maps (ours maps about twenty, Qt and ICU among them, and FFmpeg's codecs with their
// hundred more only once a file our own WAV reader leaves to them; whisper-cli four), which
// are clean, shared with every other process using them and given back under pressure; the
// private peak (anonymous pages, sampled while the child runs) is the memory the program holds
// for itself, the decode's buffers among it, and is where the engine must not hold more.
//
// Wall time on a machine that other work loads says more of the load than of the program, so each
// side's processor time (user and system, from wait4) is reported beside it: it counts the work a
// run did wherever the scheduler put it. Run the benchmark pinned (`taskset -c 4-7 …`): both
// children inherit the cores, and the rounds alternate the two sides, so that both meet the
// machine alike.
//
// The decode alone is what a user waits for once the key is let go: the application has started,
// verified and loaded the model (and warmed it up) long before. So each side's decode is also
// timed by itself: ours as a transcription on an engine prepared beforehand (a child of its own,
// `--engine-warm-child`, so that the whole-run figures above stay those of a single decode), and
// whisper-cli's as the sum of the phases of its own timing report (mel, encoder, decoder batches,
// prompt and sampling). Ours also counts reading the recording and the passes over the text;
// whisper-cli's first encoder run also touches its buffers for the first time, which the warm-up
// has done for ours.
#include <benchmark/benchmark.h>

#include "support/BenchInputs.h"
#include "support/Brief.h"
#include "support/ChildSpawn.h"
#include "support/Verdict.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "pellumar/core/engine/WhisperDecoding.h"

#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "support/Percentiles.h"
#include "dictation/WhisperEngineHostModel.h"

namespace {

using pellumar::testing::SpeechFixtures;

int threadCount() { return pellumar::bench::decodeThreadsFromEnvironment(4); }

struct Recording {
  QString path;
  QString padded;  // the same samples after the lead-in silence our engine adds
};

struct Setup {
  QTemporaryDir folder;
  QString model;
  QString modelSha256;
  std::map<int, Recording> recordings;  // by length in seconds
  QString problem;

  Setup() {
    model = folder.path() + "/ggml-generated-tiny-shapes.bin";
    const auto& fixtures = SpeechFixtures::shared();
    if (!fixtures.ready) {
      problem = fixtures.problem;
      return;
    }
    // A random decoder seldom writes the end token, so both sides would time the token limit and
    // the fallbacks (and ours its deadline); this one writes a short sentence and ends.
    auto shape = pellumar::testing::TinyWhisperShape::tiny();
    for (const char* word : {" please", " send", " the", " report", " to", " the", " whole", " team"}) {
      shape.vocabularyTokens.emplace_back(word);
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    if (!pellumar::testing::writeTinyWhisperModel(model, shape)) {
      problem = "cannot write the model";
      return;
    }
    modelSha256 = pellumar::VerifiedModelCatalog::sha256Hex(model).valueOr(QString());
    // Verified once, as after a download; the children find the verdict in the record.
    auto verifications = pellumar::bench::verificationsBesideModel(model);
    const auto pinned = pellumar::bench::catalogueLookup(model, modelSha256)(QFileInfo(model).fileName());
    if (!pinned || !pellumar::VerifiedModelCatalog::verifyForListing(model, *pinned, *verifications).valueOr(false)) {
      problem = "cannot verify the model";
      return;
    }
    for (const int seconds : {10, 60}) {
      const Recording recording{folder.path() + QString("/speech-%1s.wav").arg(seconds),
                                folder.path() + QString("/speech-%1s-padded.wav").arg(seconds)};
      // The sentence repeated and cut to exactly this long.
      QStringList cut;
      for (int i = 0; i <= seconds / 2; ++i) cut << fixtures.speechWav16k;
      cut << "-r" << "16000" << "-c" << "1" << "-e" << "floating-point" << "-b" << "32" << recording.path << "trim"
          << "0" << QString::number(seconds);
      if (auto made = SpeechFixtures::run("sox", cut); !made) {
        problem = made.error().message;
        return;
      }
      if (auto padded = SpeechFixtures::run("sox", {recording.path, recording.padded, "pad",
                                                    QString::number(pellumar::WhisperDecoding::leadInSilenceSeconds), "0"});
          !padded) {
        problem = padded.error().message;
        return;
      }
      recordings[seconds] = recording;
    }
  }
};

struct ChildRun {
  double milliseconds = -1;
  double processorMilliseconds = 0;  // user and system time of the child and its threads
  double peakMiB = 0;
  double privatePeakMiB = 0;
};

// A value in kilobytes from one of a running process's /proc files; 0 once it is gone.
long procKiB(pid_t pid, const char* file, const std::string& key) {
  std::ifstream values("/proc/" + std::to_string(pid) + "/" + file);
  for (std::string line; std::getline(values, line);) {
    if (line.compare(0, key.size(), key) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// The anonymous memory a running process holds now (its own pages, copies of library pages it
// wrote to among them). The kernel keeps this count as it goes, so reading it costs nothing;
// smaps_rollup would walk the child's page tables under its memory map lock every look, taking
// a processor from the child and holding up its own mappings, and so slow down what is timed.
long anonymousKiB(pid_t pid) { return procKiB(pid, "status", "RssAnon:"); }
// The resident peak of the program the process runs now. (The peak wait4 reports starts from the
// spawning process's own, which the child shares until it runs its program: it is too high for a
// child smaller than this benchmark.)
long residentPeakKiB(pid_t pid) { return procKiB(pid, "status", "VmHWM:"); }

// Runs a program to its end; its wall time, peak resident set and peak private memory, or a
// negative time on failure. With an output file, the program's standard output and error go there.
ChildRun runChild(const QString& program, const QStringList& arguments, const QString& output = {}) {
  QElapsedTimer timer;
  timer.start();
  const auto spawned = pellumar::bench::spawnChild(program, arguments, output);
  if (!spawned) return {};
  const pid_t pid = *spawned;
  int status = 0;
  rusage usage{};
  long privatePeakKiB = 0;
  long residentPeakSeenKiB = 0;
  int looks = 0;
  for (;; ++looks) {
    const pid_t ended = wait4(pid, &status, WNOHANG, &usage);
    if (ended == pid) break;
    if (ended != 0) return {};
    privatePeakKiB = std::max(privatePeakKiB, anonymousKiB(pid));
    residentPeakSeenKiB = std::max(residentPeakSeenKiB, residentPeakKiB(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ChildRun run;
  run.privatePeakMiB = static_cast<double>(privatePeakKiB) / 1024.0;
  // The last look comes at most one pause before the end. A run over within a few looks (one
  // that only prints its usage) may not have loaded its libraries at the first: it has only the
  // figure wait4 gives, an upper bound.
  constexpr int lookedAtLongEnough = 5;
  run.peakMiB =
      static_cast<double>(looks >= lookedAtLongEnough ? residentPeakSeenKiB : usage.ru_maxrss) / 1024.0;
  run.processorMilliseconds = pellumar::bench::processorMilliseconds(usage);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) run.milliseconds = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  return run;
}

ChildRun engineRun(const Setup& setup, const Recording& recording) {
  return runChild(PELLUMAR_WHISPER_ENGINE_HOST, {"--engine-child", setup.model, setup.modelSha256, recording.path});
}

// The first number after `label` in a child's output file, or a negative value.
double reportedMilliseconds(const QString& output, const QString& label) {
  QFile file(output);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*=\\s*([0-9.]+)"));
  const auto match = pattern.match(QString::fromUtf8(file.readAll()));
  return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// Our decode alone, on an engine prepared before it; negative on failure.
double engineDecodeMilliseconds(const Setup& setup, const Recording& recording) {
  const QString output = setup.folder.filePath(QStringLiteral("engine-output.txt"));
  const ChildRun run = runChild(PELLUMAR_WHISPER_ENGINE_HOST,
                                {"--engine-warm-child", setup.model, setup.modelSha256, recording.path}, output);
  return run.milliseconds < 0 ? -1 : reportedMilliseconds(output, QStringLiteral("decode ms"));
}

// Each program only started: ours up to its application object, whisper-cli printing its usage.
ChildRun engineStart() { return runChild(PELLUMAR_WHISPER_ENGINE_HOST, {"--start-child"}); }
// Its usage goes nowhere: only the memory of the started program counts.
ChildRun cliStart() { return runChild(PELLUMAR_WHISPER_CLI, {"--help"}, QStringLiteral("/dev/null")); }

QString cliOutput(const Setup& setup) { return setup.folder.filePath(QStringLiteral("whisper-cli-output.txt")); }

ChildRun cliRun(const Setup& setup, const Recording& recording, int threads) {
  // The whole fallback ladder as ours (temperature 0 in steps of 0.2), beam search of 5 at
  // temperature 0 and one sampled candidate above it, as our engine decodes on a model this
  // size; no flash attention, which our engine asks for only with a Metal device.
  // Its output goes to a file, from which its timing report gives its decode alone.
  return runChild(PELLUMAR_WHISPER_CLI,
                  {"-m", setup.model, "-f", recording.padded, "-t", QString::number(threads), "-l", "en", "-bs",
                   QString::number(pellumar::WhisperDecoding::beamSize), "-bo", "1", "-tp", "0", "-tpi", "0.2", "-nfa"},
                  cliOutput(setup));
}

// whisper-cli's decode alone, from the timing report of its last run: the sum of its phases.
double cliDecodeMilliseconds(const Setup& setup) {
  double sum = 0;
  for (const char* phase : {"mel time", "sample time", "encode time", "decode time", "batchd time", "prompt time"}) {
    const double milliseconds = reportedMilliseconds(cliOutput(setup), QString::fromLatin1(phase));
    if (milliseconds < 0) return -1;
    sum += milliseconds;
  }
  return sum;
}

void BM_WhisperEngineAgainstWhisperCli(benchmark::State& state) {
  static Setup setup;
  if (!setup.problem.isEmpty()) {
    state.SkipWithError(setup.problem.toStdString().c_str());
    return;
  }
  const Recording& recording = setup.recordings.at(static_cast<int>(state.range(0)));
  const int threads = threadCount();
  qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threads));
  std::vector<double> engineMs;
  std::vector<double> cliMs;
  std::vector<double> engineProcessorMs;
  std::vector<double> engineDecodeMs;
  std::vector<double> cliDecodeMs;
  std::vector<double> cliProcessorMs;
  std::vector<double> enginePeaks;
  std::vector<double> cliPeaks;
  std::vector<double> engineStarts;
  std::vector<double> cliStarts;
  std::vector<double> enginePrivatePeaks;
  std::vector<double> cliPrivatePeaks;
  for (auto _ : state) {
    const ChildRun engine = engineRun(setup, recording);
    const ChildRun cli = cliRun(setup, recording, threads);
    if (engine.milliseconds < 0 || cli.milliseconds < 0) {
      state.SkipWithError(engine.milliseconds < 0 ? "our decode failed" : "whisper-cli failed");
      return;
    }
    engineMs.push_back(engine.milliseconds);
    cliMs.push_back(cli.milliseconds);
    const double cliDecode = cliDecodeMilliseconds(setup);
    const double engineDecode = engineDecodeMilliseconds(setup, recording);
    if (engineDecode < 0 || cliDecode < 0) {
      state.SkipWithError(engineDecode < 0 ? "our prepared decode failed" : "whisper-cli printed no timings");
      return;
    }
    engineDecodeMs.push_back(engineDecode);
    cliDecodeMs.push_back(cliDecode);
    engineProcessorMs.push_back(engine.processorMilliseconds);
    cliProcessorMs.push_back(cli.processorMilliseconds);
    enginePeaks.push_back(engine.peakMiB);
    cliPeaks.push_back(cli.peakMiB);
    enginePrivatePeaks.push_back(engine.privatePeakMiB);
    cliPrivatePeaks.push_back(cli.privatePeakMiB);
    engineStarts.push_back(engineStart().peakMiB);
    cliStarts.push_back(cliStart().peakMiB);
    state.SetIterationTime(engine.milliseconds / 1000.0);
  }
  // Medians: one run slowed down by the machine's other work moves a mean, not a median.
  const auto median = [](const std::vector<double>& values) { return pellumar::bench::percentile(values, 0.5); };
  state.counters["threads"] = threads;
  state.counters["engine_ms"] = median(engineMs);
  state.counters["whisper_cli_ms"] = median(cliMs);
  state.counters["time_ratio"] = median(engineMs) / median(cliMs);
  state.counters["engine_decode_ms"] = median(engineDecodeMs);
  state.counters["whisper_cli_decode_ms"] = median(cliDecodeMs);
  state.counters["decode_time_ratio"] = median(engineDecodeMs) / median(cliDecodeMs);
  state.counters["engine_cpu_ms"] = median(engineProcessorMs);
  state.counters["whisper_cli_cpu_ms"] = median(cliProcessorMs);
  state.counters["cpu_ratio"] = median(engineProcessorMs) / median(cliProcessorMs);
  state.counters["engine_peak_MiB"] = median(enginePeaks);
  state.counters["whisper_cli_peak_MiB"] = median(cliPeaks);
  state.counters["memory_ratio"] = median(enginePeaks) / median(cliPeaks);
  state.counters["engine_started_MiB"] = median(engineStarts);
  state.counters["whisper_cli_started_MiB"] = median(cliStarts);
  state.counters["engine_private_peak_MiB"] = median(enginePrivatePeaks);
  state.counters["whisper_cli_private_peak_MiB"] = median(cliPrivatePeaks);
  state.counters["private_memory_ratio"] = median(enginePrivatePeaks) / median(cliPrivatePeaks);
  state.counters["engine_decode_MiB"] = median(enginePeaks) - median(engineStarts);
  state.counters["whisper_cli_decode_MiB"] = median(cliPeaks) - median(cliStarts);
  using pellumar::bench::number;
  const double ratio = median(engineMs) / median(cliMs);
  const std::string length = number("%d s recording", static_cast<int>(state.range(0)));
  pellumar::bench::verdict("engine wall time, " + length, number("%.0f ms (%.3fx)", median(engineMs), ratio),
                           number("peer (whisper-cli, same audio and parameters) %.0f ms", median(cliMs)),
                           "at most 1.02x", ratio <= 1.02);
  const double extra = median(enginePeaks) - median(cliPeaks);
  pellumar::bench::verdict("engine peak memory, " + length, number("%.1f MiB (%+.1f MiB)", median(enginePeaks), extra),
                           number("peer (whisper-cli) %.1f MiB", median(cliPeaks)), "at most +20 MiB", extra <= 20);
}

// A brief run (the suite's) goes once through each length: five rounds of five children each
// took the suite's run past its ten minutes on a loaded machine.
BENCHMARK(BM_WhisperEngineAgainstWhisperCli)
    ->Arg(10)
    ->Arg(60)
    ->UseManualTime()
    ->Iterations(pellumar::bench::unlessBrief<benchmark::IterationCount>(5, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Both sides decode with this many threads (the test fixtures would otherwise pick two).
  if (!qEnvironmentVariableIsSet("PELLUMAR_DECODE_THREADS")) qputenv("PELLUMAR_DECODE_THREADS", "4");
  QCoreApplication app(argc, argv);
  // The peer is built on demand (its own whole build of whisper.cpp), not with every build.
  if (!QFileInfo(QStringLiteral(PELLUMAR_WHISPER_CLI)).isExecutable()) {
    std::fprintf(stderr, "whisper-cli, the peer this benchmark measures against, is not built: %s\n"
                         "Build it first: cmake --build build --target whisper_cli_build\n",
                 PELLUMAR_WHISPER_CLI);
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
