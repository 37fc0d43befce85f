#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/runtime/audio/AudioRecorder.h"

namespace pellumar::app {

// The audio recorder as the main thread drives it: starting and stopping take time, so they
// answer through a callback that always runs later on the main thread. Everything else answers
// at once. A recording "runs" from a successful start until its stop is asked for.
class DictationRecorder {
 public:
  using StartOptions = AudioRecorder::StartOptions;
  using RecordedAudio = AudioRecorder::RecordedAudio;
  using StableAudioSegment = AudioRecorder::StableAudioSegment;

  virtual ~DictationRecorder() = default;

  // Whether this computer has a microphone the recorder could use at all.
  virtual bool canCapture() const = 0;
  virtual void start(StartOptions options, std::function<void(Status<RecorderError>)> done) = 0;
  // `done` gets the recording written (nothing when no file was written).
  virtual void stop(bool preserveLiveSamples, std::function<void(std::optional<RecordedAudio>)> done) = 0;
  virtual bool isCaptureRunning() const = 0;
  virtual std::optional<QString> activeDeviceUID() const = 0;
  virtual std::vector<MicrophoneDevice> devices() const = 0;
  virtual void releaseCapturedSamples() = 0;
  // Whether the last recording held sustained speech. Every recorder must answer: a default would
  // let a wrapper forget to pass the detector's verdict on, and silence would count as speech.
  virtual bool heardSpeech() const = 0;
  // Called on the main thread when the device of a running recording goes away.
  virtual void setDeviceLostHandler(std::function<void(const QString& deviceUID)> handler) = 0;
  // Starts or stops keeping the live samples of the recording under way (room for a minute of
  // audio is made at once); false when nothing is recording.
  virtual bool setCapturesLiveSamples(bool enabled) = 0;

  // The live samples of a recording started to keep them (and kept by its stop), each read under
  // the recorder's own lock: the pauses found since the last ask, as sample indexes, in order;
  // copies of a range; and everything after an index.
  virtual std::vector<long long> newPauseBoundaries() = 0;
  virtual std::vector<float> samples(SampleRange range) const = 0;
  virtual std::vector<float> samples(long long after) const = 0;
  // For the live preview: the audio from an index up to the pause the recorder latched after it
  // (none while no pause lies ahead); everything after an index, at most the last 30 seconds and
  // none while fewer than `minimumSamples` are there; and the sustained speech inside a range.
  virtual std::optional<StableAudioSegment> stableSegment(long long after) = 0;
  virtual std::optional<StableAudioSegment> previewWindow(long long after, long long minimumSamples) const = 0;
  virtual double speechSeconds(SampleRange range) const = 0;
};

}  // namespace pellumar::app
