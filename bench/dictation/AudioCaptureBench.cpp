// The capture queue's work on every buffer besides writing the file, against the buffer's own
// length (64 ms of audio): goal under 1 % of it, 0.64 ms. Ten minutes of live samples through the
// recorder, against the samples' own size (38.4 MB): goal, the resident set grows by at most 1.1
// times that.
#include "pellumar/core/audio/AudioLevelMeter.h"
#include "pellumar/core/audio/AudioSpectrumMeter.h"
#include "pellumar/core/audio/SpeechActivityDetector.h"
#include "pellumar/core/audio/SustainedSpeechTracker.h"
#include "pellumar/runtime/audio/AudioRecorder.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "support/Verdict.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

using namespace pellumar;

// Speech-like audio: syllables of a changing tone with short gaps.
std::vector<float> speechLike(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The clipped sine swings with a period of 2π / 0.0012, about 5236 samples or 327 ms at 16
    // kHz, so about 164 ms of tone alternate with as much silence.
    const double envelope = std::max(0.0, std::sin(static_cast<double>(i) * 0.0012));
    samples[i] = static_cast<float>(0.3 * envelope * std::sin(static_cast<double>(i) * (0.04 + 0.01 * std::sin(i * 1e-4))));
  }
  return samples;
}

// What the capture queue does with every buffer apart from writing the file.
void BM_MetersAndSpeechActivityPerBuffer(benchmark::State& state) {
  // 65536 samples are exactly 64 buffers, about 4.1 s. Because the size is a multiple of 1024, the
  // offset wraps to 0 after the last buffer and no read passes the end.
  const std::vector<float> audio = speechLike(1024 * 64);
  AudioLevelMeter level;
  AudioSpectrumMeter spectrum;
  SpeechActivityDetector detector;
  SustainedSpeechTracker tracker;
  long long frames = 0;
  std::size_t offset = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const float* buffer = audio.data() + offset;
    offset = (offset + 1024) % audio.size();
    const auto [average, peak] = SpeechActivityDetector::levels(buffer, 1024);
    benchmark::DoNotOptimize(level.update(average, peak));
    benchmark::DoNotOptimize(spectrum.update(buffer, 1024).data());
    const bool speech = detector.isSpeech(average, peak, 1024 / 16000.0);
    const auto noise = static_cast<long long>(detector.takeReclassifiedSeconds() * 16000);
    // Seconds become frames counted back from the end of the previous buffer, since frames grows
    // only below. With 0.5 s at frame 10240 the position passed is 10240 - 8000 = 2240, and it is
    // held at 0 when the noise reaches back before the start. This precedes observe, which takes
    // the position after the current buffer.
    if (noise > 0) tracker.discardSpeech(std::max(frames - noise, 0LL));
    frames += 1024;
    tracker.observe(speech, 1024, frames);
  }
  state.SetItemsProcessed(state.iterations());
  // Mean wall time of one pass through the loop, taken here because the verdict needs the figure
  // itself. The divisor is at least 1, so no run divides by zero.
  const double perBuffer = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count() /
                           static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  using pellumar::bench::number;
  const double bufferMs = 1024.0 / 16.0;
  pellumar::bench::verdict("meters and speech activity per buffer", number("%.4f ms", perBuffer),
                           number("against the buffer's own %.0f ms of audio", bufferMs),
                           number("under %.2f ms (1 %%)", bufferMs / 100), perBuffer < bufferMs / 100);
}
BENCHMARK(BM_MetersAndSpeechActivityPerBuffer)->Unit(benchmark::kMicrosecond);

// Multiplies the second field of statm, the resident pages, by the page size: 25600 pages of 4096
// bytes give 100. The unit is 1024 * 1024 bytes. Returns 0 if the file cannot be read.
double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Ten minutes of live samples through the recorder, buffer by buffer, then the process's RSS.
void BM_TenMinutesOfLiveSamples(benchmark::State& state) {
  const std::vector<float> audio = speechLike(1024 * 64);
  for (auto _ : state) {
    QTemporaryDir directory;
    FakeAudioCapture capture;
    FakeMicrophoneCatalog catalog;
    const CaptureDeviceInfo microphone{"mic", "Microphone", true, false, MicrophoneSelection::fourCharacterCode("bltn")};
    catalog.setDevices(microphone, {microphone});
    AudioRecorder recorder(capture, catalog);
    std::mutex mutex;
    std::condition_variable changed;
    long long processed = 0;
    AudioRecorder::StartOptions options;
    options.recordingPath = directory.filePath(QStringLiteral("long.wav"));
    options.capturesLiveSamples = true;
    // Counts handled buffers for the waits below, which have no timeout and so need one call per
    // delivered buffer. It captures locals that are destroyed before the recorder, so recording
    // has to be stopped before the iteration ends.
    options.levelChanged = [&](double, const AudioSpectrumMeter::Bars&) {
      std::lock_guard lock(mutex);
      ++processed;
      changed.notify_all();
    };
    // Read after the source audio is allocated, so that audio is not counted as growth.
    const double before = residentMegabytes();
    if (!recorder.start(options)) {
      state.SkipWithError("the recorder did not start");
      return;
    }
    // 9,600,000 samples / 1024 is exactly 9375 buffers, with no remainder.
    const long long buffers = 10 * 60 * 16000 / 1024;
    for (long long i = 0; i < buffers; ++i) {
      const auto offset = static_cast<std::size_t>((i * 1024) % static_cast<long long>(audio.size()));
      capture.deliver(audio.data() + offset, 1024, AudioStreamFormat{16000, 1, CaptureSampleFormat::float32, true});
      if (i % 256 == 255) {
        std::unique_lock lock(mutex);
        // Holds delivery back so that waiting buffers do not swell the resident set: at i = 255,
        // 256 are delivered and at least 191 must be handled, leaving at most 65 behind.
        changed.wait(lock, [&] { return processed >= i - 64; });
      }
    }
    {
      std::unique_lock lock(mutex);
      // The sample count and the memory are read only once all buffers have been handled.
      changed.wait(lock, [&] { return processed >= buffers; });
    }
    state.counters["live_seconds"] = static_cast<double>(recorder.samples(0).size()) / 16000.0;
    state.counters["rss_mb"] = residentMegabytes();
    const double growth = residentMegabytes() - before;
    state.counters["rss_growth_mb"] = growth;
    // About 36.6 in the unit of residentMegabytes (38.4 million bytes), which puts the limit near
    // 40.3.
    const double samplesMB = 10.0 * 60 * 16000 * 4 / (1024.0 * 1024.0);
    using pellumar::bench::number;
    pellumar::bench::verdict("resident growth over ten minutes of live samples", number("%.1f MB", growth),
                             number("against the samples' own %.1f MB", samplesMB),
                             number("at most %.1f MB", 1.1 * samplesMB), growth <= 1.1 * samplesMB);
    recorder.stop(false);
  }
}
// One iteration, as each is a full ten-minute recording and a repeat would start from memory the
// first had already grown.
BENCHMARK(BM_TenMinutesOfLiveSamples)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
