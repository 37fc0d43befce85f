// The costs of the Parakeet window encoders, on a generated model of the v3 encoder's width (one
// layer, 1,024 wide, 128 mel bands):
// - per window length (5, 10, 15, 20 and 30 s), the time of our front end and encoder on the
//   window's sized library state, as a real-time factor, against the library's own decode of the
//   same window (front end, encoder and its greedy decode) run alternately in one loop, the order
//   turning each round: ours must not cost more than the library's whole decode;
// - the peak resident memory of a process with all five window lengths loaded against one with
//   only the 15 s window, each in a child process of its own, alternately: the weights are loaded
//   once, so the other four lengths may add their states only.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>
#include <random>
#include <sys/resource.h>
#include <unistd.h>

#include "pellumar/parakeetruntime/encoder/ParakeetEncoderModel.h"
#include "pellumar/parakeetruntime/folder/ParakeetModel.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::bench::number;
namespace pr = pellumar::parakeetruntime;

const int64_t kWindows[] = {80000, 160000, 240000, 320000, 480000};
const int kRounds = pellumar::bench::unlessBrief(5, 1);

const QString& modelPath() {
  static QTemporaryDir dir;  // removed with its files when the program ends
  static const QString path = [] {
    const QString file = dir.filePath("encoder-bench.bin");
    return pellumar::testing::writeTinyParakeetModel(file, pellumar::testing::tinyV3Shape()) ? file : QString();
  }();
  return path;
}

std::vector<float> noise(size_t count) {
  std::mt19937 generator(7);
  std::normal_distribution<float> normal(0.0f, 0.1f);
  std::vector<float> samples(count);
  for (float& s : samples) s = normal(generator);
  return samples;
}

void BM_EncoderPerWindowLength(benchmark::State& state) {
  const int64_t samples = kWindows[state.range(0)];
  auto model = pr::ParakeetEncoderModel::load(modelPath());
  auto library = pr::ParakeetModel::load(modelPath());
  if (!model || !library) {
    state.SkipWithError("the generated model did not load");
    return;
  }
  auto window = pr::ParakeetWindowState::create(model.value(), samples);
  if (!window) {
    state.SkipWithError("the window state could not be made");
    return;
  }
  const std::vector<float> audio = noise(static_cast<size_t>(samples));
  pr::EncoderOutput output;
  double ours = 0;
  double peer = 0;
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      QElapsedTimer elapsed;
      elapsed.start();
      if ((turn + round) % 2 == 0) {
        if (!window.value()->encode(audio, output)) {
          state.SkipWithError("the encoding failed");
          return;
        }
        ours += static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
      } else {
        if (!library.value()->decodeWindow(audio, {})) {
          state.SkipWithError("the library's decode failed");
          return;
        }
        peer += static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
      }
    }
    ++round;
  }
  const double seconds = static_cast<double>(samples) / 16000.0;
  const double ourRtf = ours / round / seconds;
  const double peerRtf = peer / round / seconds;
  state.counters["encoder_rtf"] = ourRtf;
  state.counters["library_decode_rtf"] = peerRtf;
  pellumar::bench::verdict(number("Encoder, %.0f s window", seconds), number("RTF %.4f", ourRtf),
                           number("the library's own decode of the window: RTF %.4f", peerRtf),
                           "at most the library's whole decode (front end, encoder and decode)", ourRtf <= peerRtf * 1.02);
}

// A child process: loads the given window lengths, then answers its peak resident memory in KiB.
int rssChild(const char* lengths) {
  auto model = pr::ParakeetEncoderModel::load(QString::fromLocal8Bit(qgetenv("PELLUMAR_ENCODER_BENCH_MODEL")));
  if (!model) return 2;
  std::vector<std::unique_ptr<pr::ParakeetWindowState>> states;
  for (const QString& length : QString::fromLatin1(lengths).split(',')) {
    auto state = pr::ParakeetWindowState::create(model.value(), length.toLongLong());
    if (!state) return 3;
    states.push_back(std::move(state).value());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  long residentPages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    long size = 0;
    if (std::fscanf(statm, "%ld %ld", &size, &residentPages) != 2) residentPages = 0;
    std::fclose(statm);
  }
  std::printf("peak %ld resident %ld\n", usage.ru_maxrss, residentPages * (sysconf(_SC_PAGESIZE) / 1024));
  return 0;
}

struct Memory {
  double peakMiB = -1;
  double residentMiB = -1;
};

Memory childMemory(const QString& lengths) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PELLUMAR_ENCODER_BENCH_MODEL", modelPath());
  child.setProcessEnvironment(environment);
  child.start(QFile::symLinkTarget("/proc/self/exe"), {"--rss-child=" + lengths});
  if (!child.waitForFinished(-1) || child.exitCode() != 0) return {};
  const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
  const qsizetype at = fields.lastIndexOf("peak");
  if (at < 0 || at + 3 >= fields.size()) return {};
  return {fields[at + 1].toDouble() / 1024.0, fields[at + 3].toDouble() / 1024.0};
}

void BM_PeakResidentAllWindowsAgainstOne(benchmark::State& state) {
  if (modelPath().isEmpty()) {
    state.SkipWithError("the generated model could not be written");
    return;
  }
  const QString all = QStringLiteral("80000,160000,240000,320000,480000");
  const QString one = QStringLiteral("240000");
  Memory allMemory{0, 0};
  Memory oneMemory{0, 0};
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool allTurn = (turn + round) % 2 == 0;
      const Memory memory = childMemory(allTurn ? all : one);
      if (memory.peakMiB < 0) {
        state.SkipWithError("a child process failed");
        return;
      }
      Memory& kept = allTurn ? allMemory : oneMemory;
      kept = {std::max(kept.peakMiB, memory.peakMiB), std::max(kept.residentMiB, memory.residentMiB)};
    }
    ++round;
  }
  state.counters["all_windows_peak_MiB"] = allMemory.peakMiB;
  state.counters["one_window_peak_MiB"] = oneMemory.peakMiB;
  state.counters["all_windows_resident_MiB"] = allMemory.residentMiB;
  state.counters["one_window_resident_MiB"] = oneMemory.residentMiB;
  // A state is first made for the model's whole audio context and then sized down to its window,
  // so the peak is set by the first state made; what stays resident shows what each length adds.
  pellumar::bench::verdict("Peak resident, five window lengths loaded", number("%.0f MiB", allMemory.peakMiB),
                           number("the 15 s window alone: %.0f MiB", oneMemory.peakMiB),
                           "under twice the one window's (the weights are loaded once)", allMemory.peakMiB < 2.0 * oneMemory.peakMiB);
  pellumar::bench::verdict("Resident after loading, five window lengths", number("%.0f MiB", allMemory.residentMiB),
                           number("the 15 s window alone: %.0f MiB", oneMemory.residentMiB),
                           "under twice the one window's (the weights are loaded once)",
                           allMemory.residentMiB < 2.0 * oneMemory.residentMiB);
}

BENCHMARK(BM_EncoderPerWindowLength)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(kRounds)->UseRealTime();
BENCHMARK(BM_PeakResidentAllWindowsAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(pellumar::bench::unlessBrief(3, 1))->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--rss-child=", 12) == 0) return rssChild(argv[i] + 12);
  }
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
