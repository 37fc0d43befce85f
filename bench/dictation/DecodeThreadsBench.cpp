// Decode time of the same 5 s and 60 s recording through the Whisper engine with 1, 2 and 4
// decoder threads and with the engine's default (chosen at each decode from the processors free
// then), on a quiet machine and on one this benchmark loads itself with busy processes
// (as a parallel build or a busy desktop would), to choose the default thread count from.
// The model is generated with the real tiny model's widths and a decoder that writes one short
// sentence and ends, so that each decode costs what a real one costs instead of running to the
// token limit. Each decode is the engine's own whisper.cpp call with the parameters the engine
// passes, except that it runs to its end: the table counts the runs that took longer than the
// engine's deadline (max(2 x duration, 15 s)), each a dictation that would have failed with
// "Transcription took too long and was stopped.".
//
// The rounds alternate load and no load and rotate the thread counts, so that all of them meet the
// machine's other load alike; the table gives the median of each and its ratio to two threads.
// The whole run keeps within 5 minutes: no round starts after 4, and a decode still running at
// 4 min 45 s is stopped (and counted over its deadline). Its peer: the fastest fixed thread count
// under the busy processes; its goal: every default decode under them within its deadline.
//   PELLUMAR_BENCH_ROUNDS           rounds (default 2)
//   PELLUMAR_BENCH_LOAD_PROCESSES   busy processes while loaded (default: one per processor)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

#include "pellumar/core/engine/WhisperDecoding.h"
#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperNative.h"
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

#include "support/BenchWhisperModel.h"
#include "support/Brief.h"
#include "support/Percentiles.h"
#include "support/Verdict.h"

namespace {

using namespace pellumar;
using pellumar::testing::SpeechFixtures;

// 0 is the engine's default.
const int threadCounts[] = {1, 2, 4, 0};
constexpr auto roundBudget = std::chrono::minutes(4);
constexpr auto runBudget = std::chrono::seconds(285);
const auto started = std::chrono::steady_clock::now();

QString threadsName(int threads) { return threads == 0 ? QStringLiteral("default") : QString::number(threads); }

QString loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readLine()).trimmed() : QStringLiteral("unknown");
}

// Busy processes of this program (`--busy`), each spinning until it is ended.
class BusyLoad {
 public:
  explicit BusyLoad(int processes) {
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    for (int i = 0; i < processes; ++i) {
      char* argv[] = {const_cast<char*>(self.constData()), const_cast<char*>("--busy"), nullptr};
      pid_t pid = 0;
      if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
    }
  }
  ~BusyLoad() {
    for (const pid_t pid : children_) ::kill(pid, SIGKILL);
    for (const pid_t pid : children_) ::waitpid(pid, nullptr, 0);
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  std::vector<pid_t> children_;
};

[[noreturn]] void spin() {
  volatile unsigned long long counter = 0;
  for (;;) counter = counter + 1;
}

struct Recording {
  QString name;
  std::vector<float> samples;
};

// The fixture sentence repeated and cut to exactly `seconds`, 16 kHz mono.
std::optional<Recording> recordingOf(const QString& folder, int seconds, QString* problem) {
  const auto& fixtures = SpeechFixtures::shared();
  const QString path = folder + QStringLiteral("/speech-%1s.wav").arg(seconds);
  QStringList arguments;
  const int repeats = seconds / 2 + 1;  // the sentence lasts more than two seconds
  for (int i = 0; i < repeats; ++i) arguments << fixtures.speechWav16k;
  arguments << "-r" << "16000" << "-c" << "1" << "-b" << "16" << path << "trim" << "0" << QString::number(seconds);
  if (auto made = SpeechFixtures::run(QStringLiteral("sox"), arguments); !made) {
    *problem = made.error().message;
    return std::nullopt;
  }
  auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
  if (!loaded) {
    *problem = loaded.error().description();
    return std::nullopt;
  }
  return Recording{QStringLiteral("%1 s").arg(seconds), std::move(loaded).value()};
}

// One decode at `threads`: its wall time in milliseconds and the threads it ran on, or why it failed.
struct Decode {
  double ms = -1;
  QString failure;
  int threads = 0;
};

Decode decode(const WhisperTranscriber& engine, const WhisperNative::Context& context, const Recording& recording,
              int threads) {
  if (threads == 0)
    qunsetenv("PELLUMAR_DECODE_THREADS");
  else
    qputenv("PELLUMAR_DECODE_THREADS", QByteArray::number(threads));
  auto parameters = engine.decodeParameters(recording.samples.size(), LanguageProfile::english(), QString(), {});
  // Runs to its end, unless the benchmark's own time is up.
  parameters.deadline = WhisperNative::Clock::now() +
                        std::chrono::duration_cast<WhisperNative::Clock::duration>(
                            runBudget - (std::chrono::steady_clock::now() - started));
  const auto padded = WhisperDecoding::withLeadInSilence(recording.samples, WhisperDecoding::leadInSilenceSeconds,
                                                         AudioSampleLoader::sampleRate);
  QElapsedTimer timer;
  timer.start();
  const auto segments = WhisperNative::decode(context, padded, parameters);
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  if (!segments && segments.error() == WhisperNative::DecodeFailure::timedOut)
    return {ms, QStringLiteral("stopped: the benchmark's time was up"), parameters.threads};
  if (!segments) return {ms, QStringLiteral("the decode failed"), parameters.threads};
  return {ms, {}, parameters.threads};
}

struct Cell {
  std::vector<double> ms;
  int overDeadline = 0;
  int failures = 0;
};

void printTable(const char* title, const std::vector<Recording>& recordings, std::map<std::tuple<bool, int, int>, Cell>& cells,
                bool loaded) {
  std::printf("\n%s\n%-8s", title, "threads");
  for (const Recording& recording : recordings) {
    std::printf(" | %-6s median ms  x 2 threads  over deadline", qPrintable(recording.name));
  }
  std::printf("\n");
  for (const int threads : threadCounts) {
    std::printf("%-8s", qPrintable(threadsName(threads)));
    for (int r = 0; r < static_cast<int>(recordings.size()); ++r) {
      const Cell& cell = cells[{loaded, r, threads}];
      const Cell& two = cells[{loaded, r, 2}];
      const double median = bench::percentile(cell.ms, 0.5);
      const double twoMedian = bench::percentile(two.ms, 0.5);
      std::printf(" | %16.0f  %11.2f  %6d/%zu%s", median, twoMedian > 0 ? median / twoMedian : 0.0, cell.overDeadline,
                  cell.ms.size(), cell.failures > 0 ? qPrintable(QStringLiteral(" (%1 failed)").arg(cell.failures)) : "");
    }
    std::printf("\n");
  }
}

int run() {
  QTemporaryDir folder;
  const auto& fixtures = SpeechFixtures::shared();
  if (!fixtures.ready) {
    std::printf("DecodeThreadsBench: cannot measure: %s\n", qPrintable(fixtures.problem));
    return 1;
  }
  // The real tiny widths (narrow ones in a brief run) with a decoder that writes a short sentence
  // (one token a word) and ends.
  std::vector<std::string> words;
  for (const QString& word : QStringLiteral("please send the report to the whole team today").split(u' ')) {
    // Appended, not " " + word: GCC 12 at -O3 reports a false overlap in that operator (-Wrestrict).
    std::string token(1, ' ');
    token += word.toStdString();
    words.push_back(std::move(token));
  }
  const testing::TinyWhisperShape shape = bench::whisperModelShape(words);
  const QString model = folder.filePath(QStringLiteral("ggml-generated-tiny-sentence.bin"));
  if (!testing::writeTinyWhisperModel(model, shape)) {
    std::printf("DecodeThreadsBench: cannot write the model\n");
    return 1;
  }
  std::vector<Recording> recordings;
  // A brief run decodes the short recording only, with one busy process for the loaded half.
  const std::vector<int> lengths = bench::brief() ? std::vector<int>{5} : std::vector<int>{5, 60};
  for (const int seconds : lengths) {
    QString problem;
    auto recording = recordingOf(folder.path(), seconds, &problem);
    if (!recording) {
      std::printf("DecodeThreadsBench: cannot make the %d s recording: %s\n", seconds, qPrintable(problem));
      return 1;
    }
    recordings.push_back(std::move(*recording));
  }

  const auto catalogue = testing::TestCatalogue::withFiles({model});
  WhisperTranscriber::Dependencies dependencies;
  dependencies.catalogue = catalogue.lookup();
  // The engine gives the parameters of each decode; the context is loaded as the engine loads it.
  const WhisperTranscriber engine(PellumarConfiguration{model, LanguageProfile::english()}, false, dependencies);
  const auto context = WhisperNative::Context::load(model, WhisperNative::contextOptionsFromEnvironment());
  if (!context) {
    std::printf("DecodeThreadsBench: whisper.cpp cannot load the generated model\n");
    return 1;
  }
  (void)decode(engine, *context, recordings.front(), 2);  // the library's first-decode costs

  const platform::LinuxHardwareInformation machine;
  const int processors = machine.activeProcessorCount();
  bool ok = false;
  const int asked = qEnvironmentVariableIntValue("PELLUMAR_BENCH_ROUNDS", &ok);
  const int rounds = ok && asked > 0 ? asked : 2;
  const int busyProcesses = qEnvironmentVariableIsSet("PELLUMAR_BENCH_LOAD_PROCESSES")
                                ? qEnvironmentVariableIntValue("PELLUMAR_BENCH_LOAD_PROCESSES")
                                : bench::unlessBrief(processors, 1);
  std::printf("processors: %d, physical cores: %d, default decode threads now: %d (%s free)\n", processors,
              machine.physicalCoreCount(), ProcessorTopology::decodeThreadCount(machine),
              qPrintable(ProcessorTopology::freeProcessorCount(machine)
                             ? QString::number(*ProcessorTopology::freeProcessorCount(machine))
                             : QStringLiteral("unknown")));
  std::printf("rounds: %d, busy processes while loaded: %d, load average at start: %s\n", rounds,
              busyProcesses, qPrintable(loadAverage()));

  std::map<std::tuple<bool, int, int>, Cell> cells;
  for (int round = 0; round < rounds && std::chrono::steady_clock::now() - started < roundBudget; ++round) {
    // Alternate which state comes first, so that neither always follows the other.
    for (const bool loaded : {round % 2 == 1, round % 2 == 0}) {
      std::optional<BusyLoad> load;
      if (loaded) {
        load.emplace(busyProcesses);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let the scheduler spread them
      }
      std::printf("round %d, %s (load average %s):", round + 1, loaded ? "loaded" : "own load off",
                  qPrintable(loadAverage()));
      for (int r = 0; r < static_cast<int>(recordings.size()); ++r) {
        const int n = static_cast<int>(std::size(threadCounts));
        for (int i = 0; i < n; ++i) {
          const int threads = threadCounts[(i + round) % n];
          const Recording& recording = recordings[static_cast<size_t>(r)];
          if (std::chrono::steady_clock::now() - started >= runBudget) continue;
          const Decode outcome = decode(engine, *context, recording, threads);
          Cell& cell = cells[{loaded, r, threads}];
          const double deadlineMs = 1000.0 * WhisperDecoding::decodeDeadline(
                                                 static_cast<double>(recording.samples.size()) / AudioSampleLoader::sampleRate);
          if (!outcome.failure.isEmpty() && outcome.ms > deadlineMs) ++cell.overDeadline;
          const QString ran = threads == 0 ? QStringLiteral("default(%1)").arg(outcome.threads) : threadsName(threads);
          if (outcome.failure.isEmpty()) {
            cell.ms.push_back(outcome.ms);
            if (outcome.ms > deadlineMs) ++cell.overDeadline;
            std::printf(" %s@%s=%.0f", qPrintable(recording.name), qPrintable(ran), outcome.ms);
          } else {
            ++cell.failures;
            std::printf(" %s@%s=%s after %.0f ms", qPrintable(recordings[static_cast<size_t>(r)].name), qPrintable(ran),
                        qPrintable(outcome.failure), outcome.ms);
          }
          std::fflush(stdout);
        }
      }
      std::printf("\n");
    }
  }
  printTable("Without our load (the machine's own load only):", recordings, cells, false);
  printTable("With the busy processes:", recordings, cells, true);
  std::printf("\nrun time: %.0f s, load average at the end: %s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
              qPrintable(loadAverage()));
  for (int r = 0; r < static_cast<int>(recordings.size()); ++r) {
    const Cell& chosen = cells[{true, r, 0}];
    double best = 0;
    QString bestThreads;
    for (const int threads : threadCounts) {
      const double median = bench::percentile(cells[{true, r, threads}].ms, 0.5);
      if (threads != 0 && median > 0 && (best == 0 || median < best)) {
        best = median;
        bestThreads = threadsName(threads);
      }
    }
    const bool met = !chosen.ms.empty() && chosen.overDeadline == 0 && chosen.failures == 0;
    using bench::number;
    bench::verdict(number("default threads under the busy processes, %s", qPrintable(recordings[static_cast<size_t>(r)].name)),
                   number("median %.0f ms, %d of %zu over the deadline", bench::percentile(chosen.ms, 0.5),
                          chosen.overDeadline, chosen.ms.size() + static_cast<size_t>(chosen.failures)),
                   number("peer (the fastest fixed count, %s threads) %.0f ms", qPrintable(bestThreads), best),
                   "every decode within its deadline", met);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && QByteArray(argv[1]) == "--busy") spin();
  QCoreApplication application(argc, argv);
  return run();
}
