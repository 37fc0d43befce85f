#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "dictation/DictationRecorder.h"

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
  void setDeviceLostHandler(std::function<void(const QString&)> handler) override { deviceLost = std::move(handler); }
  std::vector<long long> newPauseBoundaries() override { return {}; }
  std::vector<float> samples(SampleRange) const override { return {}; }
  std::vector<float> samples(long long) const override { return {}; }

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
  std::optional<QString> device = QStringLiteral("usb-mic");
  std::vector<MicrophoneDevice> deviceList{MicrophoneDevice{QStringLiteral("usb-mic"), QStringLiteral("USB Microphone")}};
  std::vector<StartOptions> starts;
  std::vector<bool> stops;
  int releases = 0;
  std::function<void(Status<RecorderError>)> pendingStart;
  std::deque<std::function<void(std::optional<RecordedAudio>)>> pendingStops;
  std::function<void(const QString&)> deviceLost;
};

}  // namespace pellumar::app::testing
