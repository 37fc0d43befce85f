#pragma once

#include "pellumar/core/audio/AudioInputAssessment.h"
#include "pellumar/core/audio/AudioLevelMeter.h"
#include "pellumar/core/audio/AudioSpectrumMeter.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/audio/PauseBoundaryTracker.h"
#include "pellumar/core/audio/RecorderError.h"
#include "pellumar/core/audio/SpeechActivityDetector.h"
#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/audio/SustainedSpeechTracker.h"
#include "pellumar/platform/audio/AudioCapture.h"
#include "pellumar/platform/audio/MicrophoneCatalog.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/platform/audio/WavFile.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>
#include <vector>

namespace pellumar {

// Turns the chosen microphone into 16 kHz mono 32-bit float audio. Every buffer is converted,
// written to the WAV file, metered, judged speech or not and (optionally) kept as live samples on
// the recorder's own capture queue; the live state is guarded by one lock and read as copies from
// any thread. start, stop and cancel block their caller until the capture queue has done its
// part, so call them off the main thread; only one of them may run at a time.
class AudioRecorder {
 public:
  static constexpr double sampleRate = 16000;
  static constexpr long long liveSampleCapacity = 960000;  // one minute without reallocation
  // Speech is judged on at least this many frames (10 ms), however short the device's buffers.
  static constexpr std::size_t analysisFrames = 160;
  static inline const QString captureQueueLabel = QStringLiteral("com.pellumar.app.audioCapture");
  // Where a recording goes when the caller names no file: the system's temporary folder.
  static QString defaultRecordingsFolder();

  using RecorderError = pellumar::RecorderError;
  // Runs on the capture queue once per processed buffer; move to the main thread before touching
  // anything that lives there.
  using LevelCallback = std::function<void(double level, const AudioSpectrumMeter::Bars& bands)>;

  struct RecordedAudio {
    QString path;  // the recording file
    double durationSeconds = 0;
    // The file is incomplete: a write failed, the device went away or sent audio that could not
    // be converted. `failure` says which; what was captured until then is kept.
    bool writeFailed = false;
    std::optional<RecorderError> failure;
  };

  struct StableAudioSegment {
    std::vector<float> samples;
    long long endSampleIndex = 0;
  };

  struct StartOptions {
    std::optional<QString> recordingPath;
    std::optional<QString> selectedDeviceUID;
    bool capturesLiveSamples = false;
    SpeechInputMode speechInputMode = SpeechInputMode::standard;
    bool writesAudioFile = true;
    LevelCallback levelChanged;
  };

  using DurationError = std::variant<FileSystemError, RecorderError>;

  AudioRecorder(AudioCapture& capture, MicrophoneCatalog& catalog);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  Status<RecorderError> start(StartOptions options);
  std::optional<RecordedAudio> stop(bool preserveLiveSamples);
  std::optional<RecordedAudio> cancel(bool keepAudio);

  bool isRecording() const { return recording_.load(); }
  std::optional<QString> activeDeviceUID() const;
  // Called on the capture queue when the device goes away during a recording, so the owner can
  // finish the dictation; the recording keeps what was captured until then.
  void setInterruptionHandler(std::function<void(RecorderError)> handler);

  bool setCapturesLiveSamples(bool enabled);
  std::vector<float> samples(long long after) const;
  std::vector<float> samples(SampleRange range) const;
  std::vector<long long> newPauseBoundaries();
  std::optional<StableAudioSegment> stableSegment(long long after);
  std::optional<StableAudioSegment> previewWindow(long long after, long long minimumSamples) const;
  bool heardSpeech() const;
  double speechSeconds(SampleRange frames) const;
  AudioInputAssessment inputAssessment() const;
  void resetInputAssessment();
  void releaseCapturedSamples();

  // Length in seconds of an existing WAV file.
  static Expected<double, DurationError> duration(const QString& path);

  const QString& captureQueueName() const { return captureQueue_.label(); }

 private:
  void process(long long generation, const AudioStreamFormat& format, const std::vector<float>& mono);
  void deliver(long long generation, const CaptureBuffer& buffer);
  void handleDeviceLost(long long generation);
  void resetAfterFailedStart();
  void releaseCapturedSamplesLocked();
  void noteFailure(RecorderError error);

  AudioCapture& capture_;
  MicrophoneCatalog& catalog_;

  // Used by the capture queue while a recording runs; set before the session runs and cleared
  // after the queue has stopped it.
  std::unique_ptr<AudioCaptureSession> captureSession_;
  WavFileWriter audioFile_;
  bool hasTargetFormat_ = false;
  std::optional<QString> recordingPath_;
  bool createdFile_ = false;
  AudioLevelMeter audioLevelMeter_;
  AudioSpectrumMeter spectrumMeter_;
  LevelCallback levelChanged_;
  SpeechInputMode inputMode_ = SpeechInputMode::standard;
  bool assessesInput_ = false;
  std::optional<RecorderError> writeFailure_;
  std::vector<float> conversion_;

  std::atomic<bool> recording_{false};
  // The session is running: from a successful start until stop or the device's loss.
  std::atomic<bool> sessionRunning_{false};
  std::atomic<bool> capturesLiveSamples_{false};
  std::atomic<long long> generation_{0};

  mutable std::mutex sampleLock_;
  // Guarded by sampleLock_.
  std::optional<QString> activeDeviceUID_;
  std::function<void(RecorderError)> interruptionHandler_;
  std::vector<float> capturedSamples_;
  long long lastSpeechSampleIndex_ = 0;
  PauseBoundaryTracker pauseTracker_{sampleRate};
  std::size_t reportedPauses_ = 0;
  SpeechActivityDetector speechDetector_{SpeechInputMode::standard};
  AudioInputAssessment assessment_;
  long long committedSampleIndex_ = 0;
  std::optional<long long> latchedBoundary_;
  SustainedSpeechTracker speechTracker_;
  long long writtenFrames_ = 0;
  // Frames too few to judge for speech yet.
  std::vector<float> unjudged_;

  // Last: the queue's thread must stop before the state it works on goes away.
  SerialDispatchQueue captureQueue_{captureQueueLabel};
};

}  // namespace pellumar
