// Peak resident memory while a ten-minute recording with pauses is decoded as a long dictation:
// the recording is cut at its pauses into 20-second windows, each decoded by the Whisper engine
// (the generated model) while the "speaker" goes on. Reported: the peak after 2, 5 and 10 minutes
// and after a second ten-minute session on the same engine, in MB, their ratio to the 2-minute
// peak (goal: flat, at most 1.10), and the resident set after each session. The recording itself
// is made before anything is measured.
//
// The speaker is paced as a person is: each closed window is decoded before the next one is fed,
// since a speaker takes the window's 20 seconds to say the next one and a decode here takes a
// fraction of that ("slowest_window_decode_s" shows how much). Fed as fast as memory allows, the
// whole rest of the recording would be queued at once and every queued window holds its own copy
// of its samples until it is decoded (1.3 MB a window): that is a backlog no speaker builds, not
// memory a session keeps.
#include <benchmark/benchmark.h>

#include "support/Brief.h"
#include "support/Verdict.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "flow/longdictation/LongDictationSession.h"
#include "pellumar/core/audio/PauseBoundaryTracker.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"

namespace {

using namespace pellumar;
using pellumar::testing::SpeechFixtures;

// A field of /proc/self/status in MB: "VmHWM:" the peak resident set so far, "VmRSS:" the current one.
double statusMB(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
  }
  return 0;
}

double peakResidentMB() { return statusMB("VmHWM:"); }
double residentMB() { return statusMB("VmRSS:"); }

constexpr std::size_t kRate = 16000;

struct SessionMemory {
  std::vector<double> peaksAtMinutes;  // one for each checkpoint asked for
  double residentAfterMB = 0;
  double slowestWindowDecodeSeconds = 0;
  int windows = 0;
  std::size_t joinedChars = 0;
};

// One long dictation of `recording`, fed half a second at a time as the feed sees it.
SessionMemory decodeAsLongDictation(WhisperSpeechEngine& engine, const std::vector<float>& recording,
                                    const std::vector<int>& checkpointMinutes) {
  SessionMemory measured;
  app::LongDictationSpec spec{engine.modelID(), 20, 0, [&](std::vector<float> samples) {
                                ++measured.windows;
                                return engine.enqueuePreview(std::move(samples), LanguageProfile::english(), std::nullopt, {})
                                    .then([](const Expected<TranscriptionResult, EngineFailure>& decoded)
                                              -> Expected<QString, EngineFailure> {
                                      if (decoded.hasValue()) return decoded.value().finalTranscript;
                                      return QString();  // a window without words is an empty piece
                                    });
                              }};
  app::LongDictationSession session(spec, [](const QString&, std::stop_token) {});
  PauseBoundaryTracker tracker;
  auto samplesIn = [&](SampleRange range) {
    return std::vector<float>(recording.begin() + range.lower, recording.begin() + range.upper);
  };
  std::size_t nextCheckpoint = 0;
  for (std::size_t start = 0; start < recording.size(); start += kRate / 2) {
    const std::size_t end = std::min(recording.size(), start + kRate / 2);
    for (long long boundary : tracker.append({recording.data() + start, end - start})) session.pause(boundary, samplesIn);
    QCoreApplication::processEvents();
    if (session.isDraining()) {
      QElapsedTimer decoding;
      decoding.start();
      pellumar::testing::waitUntil([&] { return !session.isDraining(); }, 600000);
      measured.slowestWindowDecodeSeconds =
          std::max(measured.slowestWindowDecodeSeconds, static_cast<double>(decoding.elapsed()) / 1000.0);
    }
    while (nextCheckpoint < checkpointMinutes.size() &&
           end >= static_cast<std::size_t>(checkpointMinutes[nextCheckpoint]) * 60 * kRate) {
      measured.peaksAtMinutes.push_back(peakResidentMB());
      ++nextCheckpoint;
    }
  }
  const auto tail = samplesIn({session.windowStart(), static_cast<long long>(recording.size())});
  const auto joined = pellumar::testing::waitForResult(session.finish(tail));
  while (measured.peaksAtMinutes.size() < checkpointMinutes.size()) measured.peaksAtMinutes.push_back(peakResidentMB());
  measured.residentAfterMB = residentMB();
  measured.joinedChars = joined ? static_cast<std::size_t>(joined->size()) : 0;
  return measured;
}

void BM_TenMinuteLongDictationMemory(benchmark::State& state) {
  const auto& fixtures = SpeechFixtures::shared();
  if (!fixtures.ready) return state.SkipWithError(fixtures.problem.toStdString().c_str());
  const auto speech = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.speechWav16k);
  if (!speech) return state.SkipWithError("cannot read the speech fixture");
  // A brief run speaks for one minute; the later checkpoints are then read at its end.
  const std::size_t minutes = pellumar::bench::unlessBrief(10, 1);
  std::vector<float> recording;
  recording.reserve(minutes * 60 * kRate + kRate * 10);
  while (recording.size() < minutes * 60 * kRate) {
    recording.insert(recording.end(), speech->begin(), speech->end());
    recording.insert(recording.end(), kRate, 0.0f);
  }
  const auto catalogue = pellumar::testing::TestCatalogue::withFiles({fixtures.modelPath});

  for (auto _ : state) {
    WhisperSpeechEngine engine(PellumarConfiguration{fixtures.modelPath, LanguageProfile::english()},
                               WhisperTranscriber::Dependencies{catalogue.lookup(), nullptr, nullptr, nullptr, nullptr});
    const auto first = decodeAsLongDictation(engine, recording, {2, 5, 10});
    const auto second = decodeAsLongDictation(engine, recording, {10});
    const double afterTwoMinutes = first.peaksAtMinutes[0];
    const double overall = second.peaksAtMinutes[0];
    state.counters["windows"] = first.windows;
    state.counters["peak_rss_after_2min_MB"] = afterTwoMinutes;
    state.counters["peak_rss_after_5min_MB"] = first.peaksAtMinutes[1];
    state.counters["peak_rss_after_10min_MB"] = first.peaksAtMinutes[2];
    state.counters["peak_rss_after_second_session_MB"] = overall;
    state.counters["peak_growth_ratio"] = afterTwoMinutes > 0 ? overall / afterTwoMinutes : 0;
    const double ratio = afterTwoMinutes > 0 ? overall / afterTwoMinutes : 0;
    pellumar::bench::verdict("peak memory after two ten-minute sessions", pellumar::bench::number("%.1f MB (%.2fx)", overall, ratio),
                             pellumar::bench::number("floor (the peak after 2 minutes) %.1f MB", afterTwoMinutes),
                             "at most 1.10x", afterTwoMinutes > 0 && ratio <= 1.10);
    state.counters["rss_after_first_session_MB"] = first.residentAfterMB;
    state.counters["rss_after_second_session_MB"] = second.residentAfterMB;
    state.counters["slowest_window_decode_s"] = std::max(first.slowestWindowDecodeSeconds, second.slowestWindowDecodeSeconds);
    state.counters["joined_chars"] = static_cast<double>(first.joinedChars);
    state.counters["second_joined_chars"] = static_cast<double>(second.joinedChars);
  }
}

BENCHMARK(BM_TenMinuteLongDictationMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
