#include "shell/dictation/ProcessRecorder.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>

#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"

PELLUMAR_LOG_CATEGORY(processRecorderLog, "Recorder")

namespace pellumar::app {

namespace {

// The capture services and the recorder over them, kept together so that they go together.
class PulseDictationRecorder final : public DictationRecorder {
 public:
  explicit PulseDictationRecorder(PulseAudioCaptureServices services)
      : services_(std::move(services)), recorder_(*services_.capture, *services_.catalog) {}

  bool canCapture() const override { return recorder_.canCapture(); }
  void start(StartOptions options, std::function<void(Status<RecorderError>)> done) override {
    recorder_.start(std::move(options), std::move(done));
  }
  void stop(bool preserveLiveSamples, std::function<void(std::optional<RecordedAudio>)> done) override {
    recorder_.stop(preserveLiveSamples, std::move(done));
  }
  bool isCaptureRunning() const override { return recorder_.isCaptureRunning(); }
  std::optional<QString> activeDeviceUID() const override { return recorder_.activeDeviceUID(); }
  std::vector<MicrophoneDevice> devices() const override { return recorder_.devices(); }
  void releaseCapturedSamples() override { recorder_.releaseCapturedSamples(); }
  bool heardSpeech() const override { return recorder_.heardSpeech(); }
  bool setCapturesLiveSamples(bool enabled) override { return recorder_.setCapturesLiveSamples(enabled); }
  void setDeviceLostHandler(std::function<void(const QString&)> handler) override {
    recorder_.setDeviceLostHandler(std::move(handler));
  }
  std::vector<long long> newPauseBoundaries() override { return recorder_.newPauseBoundaries(); }
  std::vector<float> samples(SampleRange range) const override { return recorder_.samples(range); }
  std::vector<float> samples(long long after) const override { return recorder_.samples(after); }
  std::optional<StableAudioSegment> stableSegment(long long after) override { return recorder_.stableSegment(after); }
  std::optional<StableAudioSegment> previewWindow(long long after, long long minimumSamples) const override {
    return recorder_.previewWindow(after, minimumSamples);
  }
  double speechSeconds(SampleRange range) const override { return recorder_.speechSeconds(range); }

 private:
  PulseAudioCaptureServices services_;
  ThreadedDictationRecorder recorder_;
};

// No sound server: nothing to record from.
class UnavailableDictationRecorder final : public DictationRecorder {
 public:
  bool canCapture() const override { return false; }
  void start(StartOptions, std::function<void(Status<RecorderError>)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(unexpected(RecorderError::unableToStart)); });
  }
  void stop(bool, std::function<void(std::optional<RecordedAudio>)> done) override {
    QTimer::singleShot(0, [done = std::move(done)] { done(std::nullopt); });
  }
  bool isCaptureRunning() const override { return false; }
  std::optional<QString> activeDeviceUID() const override { return std::nullopt; }
  std::vector<MicrophoneDevice> devices() const override { return {}; }
  void releaseCapturedSamples() override {}
  bool heardSpeech() const override { return false; }
  bool setCapturesLiveSamples(bool) override { return false; }
  void setDeviceLostHandler(std::function<void(const QString&)>) override {}
  std::vector<long long> newPauseBoundaries() override { return {}; }
  std::vector<float> samples(SampleRange) const override { return {}; }
  std::vector<float> samples(long long) const override { return {}; }
  std::optional<StableAudioSegment> stableSegment(long long) override { return std::nullopt; }
  std::optional<StableAudioSegment> previewWindow(long long, long long) const override { return std::nullopt; }
  double speechSeconds(SampleRange) const override { return 0; }
};

}  // namespace

std::unique_ptr<DictationRecorder> makeProcessRecorder() {
  auto connected = connectPulseAudioCapture();
  if (!connected) {
    qCWarning(processRecorderLog, "No sound server for recording: %s", qUtf8Printable(connected.error().message));
    return std::make_unique<UnavailableDictationRecorder>();
  }
  return std::make_unique<PulseDictationRecorder>(std::move(*connected));
}

}  // namespace pellumar::app
