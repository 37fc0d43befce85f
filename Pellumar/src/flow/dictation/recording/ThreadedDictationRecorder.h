#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "flow/dictation/recording/DictationRecorder.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"

namespace pellumar::app {

// The real recorder behind the main thread: its blocking start and stop run one at a time on a
// worker queue of their own, and their answers come back to the main thread through the Qt event
// loop. The level callback of the options still runs on the capture queue.
class ThreadedDictationRecorder final : public QObject, public DictationRecorder {
 public:
  ThreadedDictationRecorder(AudioCapture& capture, MicrophoneCatalog& catalog, QObject* parent = nullptr);
  ~ThreadedDictationRecorder() override;

  bool canCapture() const override;
  void start(StartOptions options, std::function<void(Status<RecorderError>)> done) override;
  void stop(bool preserveLiveSamples, std::function<void(std::optional<RecordedAudio>)> done) override;
  bool isCaptureRunning() const override { return running_; }
  std::optional<QString> activeDeviceUID() const override;
  std::vector<MicrophoneDevice> devices() const override;
  void releaseCapturedSamples() override;
  bool heardSpeech() const override;
  void setDeviceLostHandler(std::function<void(const QString& deviceUID)> handler) override;
  bool setCapturesLiveSamples(bool enabled) override { return recorder_->setCapturesLiveSamples(enabled); }
  std::vector<long long> newPauseBoundaries() override { return recorder_->newPauseBoundaries(); }
  std::vector<float> samples(SampleRange range) const override { return recorder_->samples(range); }
  std::vector<float> samples(long long after) const override { return recorder_->samples(after); }
  std::optional<StableAudioSegment> stableSegment(long long after) override { return recorder_->stableSegment(after); }
  std::optional<StableAudioSegment> previewWindow(long long after, long long minimumSamples) const override {
    return recorder_->previewWindow(after, minimumSamples);
  }
  double speechSeconds(SampleRange range) const override { return recorder_->speechSeconds(range); }

  AudioRecorder& recorder() { return *recorder_; }

 private:
  MicrophoneCatalog& catalog_;
  std::unique_ptr<AudioRecorder> recorder_;
  bool running_ = false;
  std::optional<QString> runningDevice_;
  std::function<void(const QString&)> deviceLost_;
  // Last: its thread stops before the recorder it works on goes away.
  SerialDispatchQueue worker_{QStringLiteral("com.pellumar.app.recorderControl")};
};

}  // namespace pellumar::app
