// Peak resident memory while a ten-minute recording with pauses is decoded as a long dictation:
// the recording is cut at its pauses into 20-second windows, each decoded by the Whisper engine
// (the generated model) while the "speaker" goes on. Reported: the peak after the first two
// minutes and the peak over all ten, in MB, and their ratio (goal: flat, at most 1.10). The
// recording itself is made before either is measured.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/app/longdictation/LongDictationSession.h"
#include "pellumar/core/audio/PauseBoundaryTracker.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

namespace {

using namespace pellumar;
using pellumar::testing::SpeechFixtures;

// The process's peak resident set so far, in MB (VmHWM).
double peakResidentMB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

void BM_TenMinuteLongDictationMemory(benchmark::State& state) {
  const auto& fixtures = SpeechFixtures::shared();
  if (!fixtures.ready) return state.SkipWithError(fixtures.problem.toStdString().c_str());
  const auto speech = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.speechWav16k);
  if (!speech) return state.SkipWithError("cannot read the speech fixture");
  constexpr std::size_t rate = 16000;
  std::vector<float> recording;
  recording.reserve(10 * 60 * rate + rate * 10);
  while (recording.size() < 10 * 60 * rate) {
    recording.insert(recording.end(), speech->begin(), speech->end());
    recording.insert(recording.end(), rate, 0.0f);
  }
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({fixtures.modelPath});

  for (auto _ : state) {
    WhisperSpeechEngine engine(PellumarConfiguration{fixtures.modelPath, LanguageProfile::english()},
                               WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr, nullptr, nullptr});
    int windows = 0;
    app::LongDictationSpec spec{engine.modelID(), 20, 0, [&](std::vector<float> samples) {
                                  ++windows;
                                  return engine.enqueuePreview(std::move(samples), LanguageProfile::english(), std::nullopt, {})
                                      .then([](const Expected<TranscriptionResult, EngineFailure>& decoded)
                                                -> Expected<QString, EngineFailure> {
                                        if (decoded.hasValue()) return decoded.value().finalTranscript;
                                        return QString();  // a window without words is an empty piece
                                      });
                                }};
    app::LongDictationSession session(spec);
    PauseBoundaryTracker tracker;
    auto samplesIn = [&](SampleRange range) {
      return std::vector<float>(recording.begin() + range.lower, recording.begin() + range.upper);
    };
    double afterTwoMinutes = 0;
    // Half a second of audio at a time, as the feed sees it, letting the decodes run between.
    for (std::size_t start = 0; start < recording.size(); start += rate / 2) {
      const std::size_t end = std::min(recording.size(), start + rate / 2);
      for (long long boundary : tracker.append({recording.data() + start, end - start})) session.pause(boundary, samplesIn);
      QCoreApplication::processEvents();
      if (afterTwoMinutes == 0 && end >= 2 * 60 * rate) {
        pellumar::testing::waitUntil([&] { return !session.isDraining(); }, 600000);
        afterTwoMinutes = peakResidentMB();
      }
    }
    const auto tail = samplesIn({session.windowStart(), static_cast<long long>(recording.size())});
    const auto joined = pellumar::testing::waitForResult(session.finish(tail));
    const double overall = peakResidentMB();
    state.counters["windows"] = windows;
    state.counters["peak_rss_after_2min_MB"] = afterTwoMinutes;
    state.counters["peak_rss_after_10min_MB"] = overall;
    state.counters["peak_growth_ratio"] = afterTwoMinutes > 0 ? overall / afterTwoMinutes : 0;
    state.counters["joined_chars"] = joined ? joined->size() : 0;
  }
}

BENCHMARK(BM_TenMinuteLongDictationMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
