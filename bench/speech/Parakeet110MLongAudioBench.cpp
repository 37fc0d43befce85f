// The 110M runtime's long-audio path on the generated 110M model (random weights of the model's
// layout, a narrow encoder), from a file:
// - the real-time factor of transcribing one hour (10 s windows with 2 s of overlap, the encoder,
//   the hand-overs and the CPU TDT decoding on its own queue), against the floor of real time;
// - the growth of the process's peak resident memory from a two-minute recording (which has
//   loaded everything and run the first windows) to the hour, against the hour's 220 MiB of
//   samples: the file path holds one window and the first minute, so memory stays flat.
// Both recordings are transcribed in one loop, the order turning each round.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <sys/resource.h>

#include "pellumar/parakeetruntime/folder/ParakeetTdtCtc110M.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::bench::number;
namespace pr = pellumar::parakeetruntime;

double peakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 16 kHz mono 16-bit noise with a slow tone, `seconds` long, written a second at a time.
bool writeRecording(const QString& path, int seconds) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const uint32_t rate = 16000;
  const uint32_t dataBytes = static_cast<uint32_t>(seconds) * rate * 2;
  QByteArray header;
  const auto u32 = [&header](uint32_t v) { header.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&header](uint16_t v) { header.append(reinterpret_cast<const char*>(&v), 2); };
  header.append("RIFF");
  u32(36 + dataBytes);
  header.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  header.append("data");
  u32(dataBytes);
  if (file.write(header) != header.size()) return false;
  std::mt19937 generator(3);
  std::normal_distribution<float> normal(0.0f, 1500.0f);
  std::vector<int16_t> second(rate);
  for (int s = 0; s < seconds; ++s) {
    for (uint32_t i = 0; i < rate; ++i) {
      second[i] = static_cast<int16_t>(normal(generator) + 6000.0 * std::sin((s * rate + i) * 220.0 * 6.2831853 / rate));
    }
    const auto bytes = static_cast<qint64>(second.size() * sizeof(int16_t));
    if (file.write(reinterpret_cast<const char*>(second.data()), bytes) != bytes) return false;
  }
  return true;
}

// A brief run's long recording is ten minutes: an hour is most of its time.
const int longSeconds = pellumar::bench::unlessBrief(3600, 600);

void BM_TranscribeAnHourFromAFile(benchmark::State& state) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("110m");
  QDir().mkpath(folder);
  const QString hour = dir.filePath("hour.wav");
  const QString twoMinutes = dir.filePath("two-minutes.wav");
  if (!pellumar::testing::writeTiny110MFolder(folder) || !writeRecording(hour, longSeconds) || !writeRecording(twoMinutes, 120)) {
    state.SkipWithError("could not write the model folder or the recordings");
    return;
  }
  pr::ParakeetTdtCtc110M::Options options;
  options.directory = folder;
  options.cacheDirectory = dir.filePath("cache");
  auto runtime = pr::ParakeetTdtCtc110M::create(options);
  if (!runtime) {
    state.SkipWithError("the generated 110M folder did not load");
    return;
  }
  double hourSeconds = 0;
  double afterFirstWindows = 0;
  double afterHour = 0;
  int round = 0;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool theHour = (turn + round) % 2 == 1;
      QElapsedTimer elapsed;
      elapsed.start();
      auto result = runtime.value()->transcribeFile(theHour ? hour : twoMinutes, false, {});
      if (!result) {
        state.SkipWithError("the transcription failed");
        return;
      }
      benchmark::DoNotOptimize(result.value().tokens.data());
      if (theHour) {
        hourSeconds += static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
        afterHour = peakResidentMiB();
      } else if (afterFirstWindows == 0) {
        afterFirstWindows = peakResidentMiB();
      }
    }
    ++round;
  }
  const double factor = hourSeconds / (longSeconds * static_cast<double>(state.iterations()));
  // When the hour ran first, its peak is already in the two-minute figure: the growth is then
  // measured by the hour's own peak against the same, which is 0 at most.
  const double growth = afterHour - afterFirstWindows;
  state.counters["real_time_factor"] = factor;
  state.counters["rss_growth_MiB"] = growth;
  pellumar::bench::verdict("110M transcription of 1 h from a file (generated model)", number("real-time factor %.3f", factor),
                           "floor: real time (1.0)", "below 1.0", factor < 1.0);
  pellumar::bench::verdict("110M peak resident memory, 2 min to 1 h", number("%+.1f MiB", growth),
                           "peer: the hour's 220 MiB of samples", "under +32 MiB", growth < 32);
}

BENCHMARK(BM_TranscribeAnHourFromAFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
