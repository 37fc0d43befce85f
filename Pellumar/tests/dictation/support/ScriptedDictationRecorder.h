#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

#include "flow/dictation/recording/DictationRecorder.h"
#include "pellumar/core/live/LivePreviewWindow.h"

namespace pellumar::app::testing {

// A recorder whose starts and stops wait until the test answers them, so a test can act while
// the recorder is still starting.
class ScriptedDictationRecorder final : public DictationRecorder {
 public:
  bool canCapture() const override { return hasMicrophone; }
  void start(StartOptions options, std::function<void(Status<RecorderError>)> done) override {
    starts.push_back(options);
    pendingStart = std::move(done);
  }
  void stop(bool preserveLiveSamples, std::function<void(std::optional<RecordedAudio>)> done) override {
    running = false;
    stops.push_back(preserveLiveSamples);
    pendingStops.push_back(std::move(done));
  }
  bool isCaptureRunning() const override { return running; }
  std::optional<QString> activeDeviceUID() const override { return running ? device : std::nullopt; }
  std::vector<MicrophoneDevice> devices() const override { return deviceList; }
  void releaseCapturedSamples() override { ++releases; }
  bool heardSpeech() const override { return speechHeard; }
  bool setCapturesLiveSamples(bool enabled) override {
    if (!running) return false;
    capturesLiveSamples = enabled;
    return true;
  }
  void setDeviceLostHandler(std::function<void(const QString&)> handler) override { deviceLost = std::move(handler); }
  std::vector<long long> newPauseBoundaries() override { return {}; }
  std::vector<float> samples(SampleRange range) const override {
    const auto count = static_cast<long long>(liveSamples.size());
    const long long lower = std::clamp(range.lower, 0LL, count);
    const long long upper = std::clamp(range.upper, lower, count);
    return {liveSamples.begin() + lower, liveSamples.begin() + upper};
  }
  std::vector<float> samples(long long after) const override {
    return samples(SampleRange{after, static_cast<long long>(liveSamples.size())});
  }
  // The latched pause, handed out once, as the recorder does.
  std::optional<StableAudioSegment> stableSegment(long long after) override {
    if (!latchedPause || after >= *latchedPause || *latchedPause > static_cast<long long>(liveSamples.size()))
      return std::nullopt;
    const long long end = *std::exchange(latchedPause, std::nullopt);
    return StableAudioSegment{samples(SampleRange{after, end}), end};
  }
  std::optional<StableAudioSegment> previewWindow(long long after, long long minimumSamples) const override {
    const auto range = LivePreviewWindow::range(after, static_cast<long long>(liveSamples.size()), minimumSamples, 16000);
    if (!range) return std::nullopt;
    return StableAudioSegment{samples(*range), range->upper};
  }
  // The overlap with the scripted speech, in seconds.
  double speechSeconds(SampleRange range) const override {
    long long overlap = 0;
    for (const SampleRange& spoken : speech)
      overlap += std::max(0LL, std::min(range.upper, spoken.upper) - std::max(range.lower, spoken.lower));
    return overlap / 16000.0;
  }

  // Live audio as the test records it: `seconds` more, spoken (marked as speech) or silent.
  void record(double seconds, bool spoken) {
    const auto start = static_cast<long long>(liveSamples.size());
    liveSamples.resize(liveSamples.size() + static_cast<size_t>(seconds * 16000), spoken ? 0.2f : 0.0f);
    if (spoken) speech.push_back(SampleRange{start, static_cast<long long>(liveSamples.size())});
  }
  // The recorder found a pause here.
  void latchPause() { latchedPause = static_cast<long long>(liveSamples.size()); }

  // Answers the start under way.
  void completeStart(Status<RecorderError> status = Done{}) {
    auto done = std::exchange(pendingStart, nullptr);
    if (status) running = true;
    done(status);
  }
  // Answers the oldest stop with `recorded`.
  void completeStop(std::optional<RecordedAudio> recorded = std::nullopt) {
    auto done = std::move(pendingStops.front());
    pendingStops.pop_front();
    done(std::move(recorded));
  }

  bool hasMicrophone = true;
  bool running = false;
  // What the speech detector concluded about the last recording.
  bool speechHeard = true;
  // Switched during a recording with setCapturesLiveSamples.
  std::optional<bool> capturesLiveSamples;
  std::optional<QString> device = QStringLiteral("usb-mic");
  std::vector<MicrophoneDevice> deviceList{MicrophoneDevice{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone")}};
  std::vector<StartOptions> starts;
  std::vector<bool> stops;
  int releases = 0;
  std::function<void(Status<RecorderError>)> pendingStart;
  std::deque<std::function<void(std::optional<RecordedAudio>)>> pendingStops;
  std::function<void(const QString&)> deviceLost;
  std::vector<float> liveSamples;
  std::vector<SampleRange> speech;
  std::optional<long long> latchedPause;
};

}  // namespace pellumar::app::testing
