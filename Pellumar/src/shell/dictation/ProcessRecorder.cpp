#include "shell/dictation/ProcessRecorder.h"

#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"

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

}  // namespace

// Made whether or not a sound server answers at the launch: the capture connects again by itself
// when the server starts later or comes back (after a crash, an update, a headset's trouble), so
// the recorder is never left without a microphone for the rest of the run. While no server
// answers, no microphone is listed: a dictation then says the microphone can't be had, as it did
// for a launch without a server.
std::unique_ptr<DictationRecorder> makeProcessRecorder() {
  return std::make_unique<PulseDictationRecorder>(lastingPulseAudioCapture());
}

}  // namespace pellumar::app
