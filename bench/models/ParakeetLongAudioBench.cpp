// The v3 runtime's long-audio path on one hour of audio, with the generated model:
// - the real-time factor (processing time over audio time) of the file path, and
// - its resident memory, read from /proc/self/status (VmRSS, VmHWM) every 250 ms while it runs:
//   after the first windows it must stay flat, since the file path holds one window and one read
//   of samples, never the recording. The samples path, which holds the whole hour (230 MB), runs
//   in the same loop as the peer, the two alternating.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pellumar/core/base/FileDigest.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/parakeetruntime/folder/ParakeetV3FolderWriter.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "support/Brief.h"
#include "support/Verdict.h"

namespace {

using pellumar::bench::number;
using namespace pellumar::parakeetruntime;

constexpr int64_t kRate = 16000;
// The recording's length: an hour, or 45 seconds in a brief run, still several windows (whose
// figures then mean nothing).
const int64_t kRecordingSeconds = pellumar::bench::unlessBrief<int64_t>(3600, 45);
const int64_t kHourSamples = kRecordingSeconds * kRate;
constexpr double kFlatGoalMiB = 16;

// One resident-memory reading, in MiB.
struct Reading {
  double seconds = 0;
  double rss = 0;
  double hwm = 0;
};

Reading readStatus(double seconds) {
  Reading reading{seconds, 0, 0};
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kib = 0;
    if (key == "VmRSS:" && status >> kib) reading.rss = kib / 1024.0;
    if (key == "VmHWM:" && status >> kib) reading.hwm = kib / 1024.0;
  }
  return reading;
}

// Reads the process's memory every 250 ms until stopped.
class MemorySampler {
 public:
  MemorySampler() : begun_(std::chrono::steady_clock::now()), thread_([this] { run(); }) {}
  ~MemorySampler() { stop(); }
  std::vector<Reading> stop() {
    {
      std::lock_guard guard(lock_);
      stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return readings_;
  }

 private:
  void run() {
    std::unique_lock guard(lock_);
    while (!stopped_) {
      readings_.push_back(readStatus(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun_).count()));
      wake_.wait_for(guard, std::chrono::milliseconds(250), [this] { return stopped_; });
    }
  }
  std::chrono::steady_clock::time_point begun_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool stopped_ = false;
  std::vector<Reading> readings_;
  std::thread thread_;
};

// An hour of bursts of noise whose level moves like speech, 2 to 4 s each, with pauses of 0.3 to
// 0.8 s between them (the planner finds pauses in some windows and cuts by the fallback in
// others), written as 16-bit samples block by block so that the hour is never in memory here.
bool writeHourOfBursts(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray header;
  const auto u32 = [&header](uint32_t v) { header.append(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&header](uint16_t v) { header.append(reinterpret_cast<const char*>(&v), 2); };
  const auto dataBytes = static_cast<uint32_t>(kHourSamples * 2);
  header.append("RIFF");
  u32(36 + dataBytes);
  header.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  header.append("data");
  u32(dataBytes);
  if (file.write(header) != header.size()) return false;

  std::mt19937 random(17);
  std::normal_distribution<float> normal(0.0f, 0.1f);
  std::uniform_int_distribution<int64_t> burst(2 * kRate, 4 * kRate);
  std::uniform_int_distribution<int64_t> pause(kRate * 3 / 10, kRate * 8 / 10);
  std::vector<int16_t> block;
  int64_t burstEnd = burst(random);
  int64_t pauseEnd = burstEnd + pause(random);
  for (int64_t i = 0; i < kHourSamples; ++i) {
    if (i == pauseEnd) {
      burstEnd = i + burst(random);
      pauseEnd = burstEnd + pause(random);
    }
    float sample = 0;
    if (i < burstEnd) sample = normal(random) * static_cast<float>(0.55 + 0.45 * std::sin(static_cast<double>(i / 160) * 0.3));
    block.push_back(static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    if (block.size() == (1u << 16) || i + 1 == kHourSamples) {
      const auto bytes = static_cast<qint64>(block.size() * 2);
      if (file.write(reinterpret_cast<const char*>(block.data()), bytes) != bytes) return false;
      block.clear();
    }
  }
  return true;
}

struct Fixture {
  QTemporaryDir dir;
  QString folder;
  QString cache;
  QString recording;
  bool ok = false;
};

const Fixture& fixture() {
  static Fixture made = [] {
    Fixture f;
    f.folder = f.dir.filePath("folder");
    f.cache = f.dir.filePath("cache");
    f.recording = f.dir.filePath("hour.wav");
    const QString model = QDir(f.folder).filePath("ggml-model.bin");
    if (!QDir().mkpath(f.folder) || !pellumar::testing::writeTinyParakeetModel(model, pellumar::testing::tinyV3Shape())) return f;
    const QString digest = pellumar::FileDigest::sha256Hex(model).valueOr(QString());
    if (digest.isEmpty() || !writeV3FolderFiles(f.folder, "ggml-model.bin", digest)) return f;
    f.ok = writeHourOfBursts(f.recording);
    return f;
  }();
  return made;
}

struct Run {
  double seconds = 0;
  size_t tokens = 0;
  double startRss = 0;
  double earlyRss = 0;  // the highest reading in the first tenth of the run
  double lateRss = 0;   // the highest reading after it
  double peakHwm = 0;
  bool ok = false;
};

Run transcribeHour(bool fromFile) {
  Run run;
  const Fixture& f = fixture();
  auto v3 = ParakeetTdtV3::create({f.folder, f.cache, true, std::nullopt});
  if (!v3) return run;
  run.startRss = readStatus(0).rss;
  MemorySampler sampler;
  QElapsedTimer elapsed;
  elapsed.start();
  std::optional<pellumar::Expected<ParakeetTdtV3Result, ParakeetFailure>> result;
  if (fromFile) {
    result.emplace(v3.value()->transcribe(f.recording, {}));
  } else {
    auto samples = ParakeetAudio::read(f.recording);
    if (!samples) return run;
    result.emplace(v3.value()->transcribe(samples.value(), {}));
  }
  run.seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
  const std::vector<Reading> readings = sampler.stop();
  if (!result->hasValue() || readings.empty()) return run;
  run.tokens = result->value().tokenIDs.size();
  const double earlyEnd = readings.back().seconds / 10;
  for (const Reading& reading : readings) {
    double& highest = reading.seconds <= earlyEnd ? run.earlyRss : run.lateRss;
    highest = std::max(highest, reading.rss);
    run.peakHwm = std::max(run.peakHwm, reading.hwm);
  }
  run.ok = true;
  return run;
}

void BM_V3HourOfAudio(benchmark::State& state) {
  if (!fixture().ok) {
    state.SkipWithError("could not make the generated folder or the recording");
    return;
  }
  Run file;
  Run samples;
  int round = 0;
  for (auto _ : state) {
    // The two paths alternate, the order turning each round.
    if (round++ % 2 == 0) {
      file = transcribeHour(true);
      samples = transcribeHour(false);
    } else {
      samples = transcribeHour(false);
      file = transcribeHour(true);
    }
    if (!file.ok || !samples.ok) {
      state.SkipWithError("a transcription failed");
      return;
    }
  }
  const double rtf = file.seconds / double(kRecordingSeconds);
  const double growth = file.lateRss - file.earlyRss;
  const double peerGrowth = samples.lateRss - samples.startRss;
  state.counters["rtf_file"] = rtf;
  state.counters["rtf_samples"] = samples.seconds / double(kRecordingSeconds);
  state.counters["tokens"] = static_cast<double>(file.tokens);
  state.counters["rss_growth_after_first_windows_MiB"] = growth;
  state.counters["peak_hwm_MiB"] = file.peakHwm;
  pellumar::bench::verdict("v3 file path, 1 h, real-time factor", number("%.4f (%.1f s for %lld s, %zu tokens)", rtf, file.seconds, static_cast<long long>(kRecordingSeconds), file.tokens),
                           number("peer: samples path %.4f", samples.seconds / double(kRecordingSeconds)), "below 1 (faster than real time)", rtf < 1.0);
  pellumar::bench::verdict(
      "v3 file path, 1 h, RSS flat",
      number("VmRSS %.1f MiB after the first windows, at most %.1f MiB later (%+.1f MiB); VmHWM %.1f MiB", file.earlyRss,
             file.lateRss, growth, file.peakHwm),
      number("peer: samples path holding the hour, %+.1f MiB over its start (VmHWM %.1f MiB)", peerGrowth, samples.peakHwm),
      number("RSS flat: growth after the first tenth of the run under %.0f MiB", kFlatGoalMiB), growth < kFlatGoalMiB);
}

BENCHMARK(BM_V3HourOfAudio)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
