/*
 * Records for the microphone check straight from the PulseAudio server, over a connection that the
 * factory opens and the recorder it returns keeps for its whole life.
 */
#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "screens/settings/MicrophoneCheckRecorder.h"

namespace pellumar::app {

namespace {

class SoundServerCheckRecorder final : public MicrophoneCheckRecorder {
 public:
  explicit SoundServerCheckRecorder(PulseAudioCaptureServices services)
      : services_(std::move(services)), recorder_(*services_.capture, *services_.catalog) {}

  DictationRecorder& recorder() override { return recorder_; }
  AudioInputAssessment inputAssessment() override { return recorder_.recorder().inputAssessment(); }
  void resetInputAssessment() override { recorder_.recorder().resetInputAssessment(); }

 private:
  // Must stay declared before recorder_, which is built on the capture and catalogue held here:
  // members are destroyed in reverse order, so the recorder goes first.
  PulseAudioCaptureServices services_;
  ThreadedDictationRecorder recorder_;
};

}  // namespace

std::unique_ptr<MicrophoneCheckRecorder> makeSoundServerCheckRecorder() {
  auto connected = connectPulseAudioCapture();
  if (!connected) return nullptr;
  return std::make_unique<SoundServerCheckRecorder>(std::move(*connected));
}

}  // namespace pellumar::app
