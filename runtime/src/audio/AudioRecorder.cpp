/*
 * Records from a microphone: every usable buffer becomes mono float samples that feed the meters,
 * the speech tracker, an optional audio file and an optional in-memory copy for live use.
 * deliver() copies a buffer on the backend's thread and posts it to the capture queue, where
 * process() does the rest. sampleLock_ guards what process() shares with the reading methods: the
 * samples, the pause boundaries, the speech state and the assessment. start() and stop() both
 * raise generation_, so that a job posted for an earlier recording finds a different number and
 * does nothing. A failure during a recording is kept in writeFailure_ until stop() hands it out
 * with the result.
 */
#include "pellumar/runtime/audio/AudioRecorder.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/core/audio/StablePauseDetector.h"
#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pellumar/core/live/LivePreviewWindow.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <cstring>

PELLUMAR_LOG_CATEGORY(lcRecorder, "AudioRecorder")

namespace pellumar {

namespace {

constexpr double minimumSpeechBeforePause = 0.45;

// The buffer as mono 32-bit float, whatever channel count, sample type and layout it came in:
// a microphone that hands over stereo or 16-bit audio is still recorded.
void toMono(const CaptureBuffer& buffer, std::vector<float>& out) {
  const long long frames = buffer.frames;
  // At least one channel, since the sum below is divided by this count.
  const int channels = std::max(buffer.format.channels, 1);
  out.assign(static_cast<std::size_t>(frames), 0.0f);
  const auto sampleAt = [&](long long frame, int channel) -> float {
    // For stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7 when interleaved. In a planar buffer of
    // 480 frames it is at 480 + 3 = 483, so the planes must lie one after the other in memory.
    const long long index = buffer.format.interleaved ? frame * channels + channel : channel * frames + frame;
    if (buffer.format.sampleFormat == CaptureSampleFormat::float32) return static_cast<const float*>(buffer.data)[index];
    // Whatever is not float32 is read as 16-bit. Dividing by 32768 maps -32768 to -1.0 and 32767
    // to just under 1.0.
    return static_cast<float>(static_cast<const std::int16_t*>(buffer.data)[index]) / 32768.0f;
  };
  for (long long frame = 0; frame < frames; ++frame) {
    // The channels are averaged, not added up: two channels at 0.8 give 0.8, where a sum would
    // leave the range of -1 to 1.
    float sum = 0;
    for (int channel = 0; channel < channels; ++channel) sum += sampleAt(frame, channel);
    out[static_cast<std::size_t>(frame)] = sum / static_cast<float>(channels);
  }
}

std::pair<float, float> measure(const float* samples, long long count) {
  double sumOfSquares = 0;
  float peak = 0;
  for (long long i = 0; i < count; ++i) {
    sumOfSquares += static_cast<double>(samples[i]) * samples[i];
    peak = std::max(peak, std::fabs(samples[i]));
  }
  const auto meanOfSquares = static_cast<float>(sumOfSquares / static_cast<double>(count));
  return {20.0f * std::log10(std::max(std::sqrt(meanOfSquares), 0.000001f)),
          20.0f * std::log10(std::max(peak, 0.000001f))};
}

void removeFile(const QString& path) { QFile::remove(path); }

}  // namespace

QString AudioRecorder::defaultRecordingsFolder() { return QDir::tempPath(); }

AudioRecorder::AudioRecorder(AudioCapture& capture, MicrophoneCatalog& catalog) : capture_(capture), catalog_(catalog) {}

// A session still present means the recording was never stopped. The wait keeps the members alive
// until stopRunning() has returned, and the unfinished file is then abandoned, not completed.
AudioRecorder::~AudioRecorder() {
  if (captureSession_) {
    captureQueue_.runAndWait([this] { captureSession_->stopRunning(); });
    audioFile_.abandon();
  }
}

// Holds a value from start() until stop() or a failed start. Losing the device does not clear it.
std::optional<QString> AudioRecorder::activeDeviceUID() const {
  std::lock_guard lock(sampleLock_);
  return activeDeviceUID_;
}

// The handler outlives a single recording, as neither start() nor stop() clears it. It is called
// on the capture queue with sampleLock_ released.
void AudioRecorder::setInterruptionHandler(std::function<void(RecorderError)> handler) {
  std::lock_guard lock(sampleLock_);
  interruptionHandler_ = std::move(handler);
}

// Device, session and file are tried first, and a failure there returns unableToCreateRecorder
// before the previous recording's samples and counters are reset. If the session then refuses to
// run, resetAfterFailedStart() undoes the rest and the answer is unableToStart.
Status<AudioRecorder::RecorderError> AudioRecorder::start(StartOptions options) {
  inputMode_ = options.speechInputMode;
  // Input is assessed only for recordings that write no file.
  assessesInput_ = !options.writesAudioFile;

  const QString location = options.recordingPath.value_or(
      QDir(defaultRecordingsFolder())
          .filePath(QStringLiteral("pellumar-%1.wav").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())));

  std::optional<CaptureDeviceInfo> device;
  if (!options.selectedDeviceUID) {
    device = catalog_.defaultRecordingDevice();
  } else {
    // A chosen device that is not found leaves `device` empty, so the start fails instead of
    // quietly recording from the default microphone.
    for (const CaptureDeviceInfo& candidate : catalog_.discoverDevices()) {
      if (candidate.uid == *options.selectedDeviceUID) {
        device = candidate;
        break;
      }
    }
  }
  if (!device || !device->isConnected) return unexpected(RecorderError::unableToCreateRecorder);

  // What the session is asked for, not what it must deliver: toMono() copes with other channel
  // counts and sample types, but a buffer at another sample rate ends the audio in process().
  const AudioStreamFormat targetFormat{sampleRate, 1, CaptureSampleFormat::float32, false};
  auto session = capture_.openSession(device->uid, targetFormat);
  if (!session) {
    qCWarning(lcRecorder) << "Could not open" << device->uid << ":" << session.error().message;
    return unexpected(RecorderError::unableToCreateRecorder);
  }

  // No recording runs between calls, so the capture queue does not touch the file now.
  audioFile_.abandon();
  if (options.writesAudioFile) {
    if (auto opened = audioFile_.open(location, static_cast<int>(sampleRate)); !opened) {
      qCWarning(lcRecorder) << opened.error().message;
      return unexpected(RecorderError::unableToCreateRecorder);
    }
  }

  // fetch_add() returns the old value, so the 1 is added again to get this recording's own number:
  // from 4, both the counter and `generation` become 5. The delegate below carries it by value.
  const long long generation = generation_.fetch_add(1) + 1;
  hasTargetFormat_ = true;
  levelChanged_ = std::move(options.levelChanged);
  // Set even when no file is written, since stop() takes a present path as the sign that there is
  // a recording to report.
  recordingPath_ = location;
  createdFile_ = false;
  writeFailure_.reset();
  audioLevelMeter_.setLevel(0);
  spectrumMeter_.reset();
  capturesLiveSamples_ = options.capturesLiveSamples;
  {
    // The reading methods may be called from other threads meanwhile, so the whole per-recording
    // state changes under one lock and they see either the old recording or the new one.
    std::lock_guard lock(sampleLock_);
    activeDeviceUID_ = device->uid;
    speechTracker_ = SustainedSpeechTracker(inputMode_);
    assessment_ = AudioInputAssessment();
    writtenFrames_ = 0;
    unjudged_.clear();
    capturedSamples_.clear();
    pauseTracker_ = PauseBoundaryTracker(sampleRate);
    // Counts into the tracker's boundary list, so it must return to zero whenever the tracker is
    // replaced.
    reportedPauses_ = 0;
    if (options.capturesLiveSamples) capturedSamples_.reserve(liveSampleCapacity);
    lastSpeechSampleIndex_ = 0;
    committedSampleIndex_ = 0;
    latchedBoundary_.reset();
    speechDetector_ = SpeechActivityDetector(inputMode_);
  }
  // Must be in place before the session starts, because process() drops buffers while
  // captureSession_ is null.
  captureSession_ = std::move(*session);
  recording_ = true;

  bool running = false;
  captureQueue_.runAndWait([&] {
    AudioCaptureSession::Delegate delegate;
    delegate.buffer = [this, generation](const CaptureBuffer& buffer) { deliver(generation, buffer); };
    // Posted, not handled here, because handleDeviceLost() must run on the capture queue.
    delegate.deviceLost = [this, generation] {
      captureQueue_.post([this, generation] { handleDeviceLost(generation); });
    };
    // A session that accepts the start but does not report itself as running counts as failed too.
    running = captureSession_->startRunning(std::move(delegate)) && captureSession_->isRunning();
  });
  sessionRunning_ = running;
  if (!running) {
    captureQueue_.runAndWait([this] { audioFile_.abandon(); });
    resetAfterFailedStart();
    return unexpected(RecorderError::unableToStart);
  }
  return Done{};
}

// Raising the generation comes first, so that buffers posted by a session that ran briefly are
// dropped. Clearing recordingPath_ makes a later stop() return nothing.
void AudioRecorder::resetAfterFailedStart() {
  generation_.fetch_add(1);
  if (captureSession_) captureQueue_.runAndWait([this] { captureSession_->stopRunning(); });
  captureSession_.reset();
  recording_ = false;
  hasTargetFormat_ = false;
  levelChanged_ = nullptr;
  capturesLiveSamples_ = false;
  writeFailure_.reset();
  recordingPath_.reset();
  std::lock_guard lock(sampleLock_);
  activeDeviceUID_.reset();
}

// Buffers without data, without frames or with more frames than 32 bits can count are dropped. The
// data pointer is not used after this call returns.
void AudioRecorder::deliver(long long generation, const CaptureBuffer& buffer) {
  // Runs on the backend's thread: copy what is needed and hand it to the capture queue.
  if (buffer.frames < 1 || buffer.frames > 4294967295LL || buffer.data == nullptr) return;
  const AudioStreamFormat format = buffer.format;
  // Stays empty when the sample rate is not the wanted one. As a converted buffer holds at least
  // one frame, process() can take an empty vector as the sign of a wrong format.
  std::vector<float> mono;
  if (format.sampleRate == sampleRate && format.channels >= 1) toMono(buffer, mono);
  captureQueue_.post([this, generation, format, mono = std::move(mono)] { process(generation, format, mono); });
}

// The first failure wins, so that a follow-up error does not hide its cause.
void AudioRecorder::noteFailure(RecorderError error) {
  if (!writeFailure_) writeFailure_ = error;
}

// Does not end the recording: the noted failure makes process() ignore further audio, and what was
// captured stays until the owner calls stop() or cancel().
void AudioRecorder::handleDeviceLost(long long generation) {
  PELLUMAR_ASSERT_ON_QUEUE(captureQueue_);
  if (generation != generation_.load() || !captureSession_) return;
  qCWarning(lcRecorder) << "The capture device went away during the recording";
  noteFailure(RecorderError::writeFailed);
  sessionRunning_ = false;
  // Copied under the lock and called without it, so a handler that reads samples or the device
  // does not block on sampleLock_.
  std::function<void(RecorderError)> handler;
  {
    std::lock_guard lock(sampleLock_);
    handler = interruptionHandler_;
  }
  if (handler) handler(RecorderError::writeFailed);
}

// Handles one buffer on the capture queue: meters first, then the speech judgement, the file and
// finally the live samples. The lock is taken for short stretches, so that neither the level
// callback nor the file write runs while holding it.
void AudioRecorder::process(long long generation, const AudioStreamFormat& format, const std::vector<float>& mono) {
  PELLUMAR_ASSERT_ON_QUEUE(captureQueue_);
  if (generation != generation_.load() || !captureSession_) return;
  // After a failure the rest of the recording's audio is ignored, so the file has no gap in the
  // middle.
  if (writeFailure_ || !hasTargetFormat_) return;
  if (mono.empty()) {
    // Another sample rate than the one asked for: resampling here would hide a broken device
    // setup, so the recording ends its audio with the recorder's format error instead.
    qCWarning(lcRecorder) << "Dropping the recording's audio from a buffer at" << format.sampleRate << "Hz";
    noteFailure(RecorderError::invalidInputFormat);
    return;
  }
  const float* samples = mono.data();
  const auto n = static_cast<long long>(mono.size());
  const auto [average, peak] = measure(samples, n);

  if (assessesInput_) {
    std::lock_guard lock(sampleLock_);
    assessment_.observe(average, peak, n);
  }
  const double level = audioLevelMeter_.update(average, peak);
  const AudioSpectrumMeter::Bars& bands = spectrumMeter_.update(samples, n);
  if (levelChanged_) levelChanged_(level, bands);

  // Speech is judged on at least analysisFrames frames at a time: a level over five frames of a
  // hum swings with its phase, and the noise floor rises per judgement. Longer buffers are
  // judged as they come, so that speech ends where the buffer does.
  std::optional<bool> speech;
  long long judgedFrames = 0;
  long long noiseFrames = 0;
  {
    std::lock_guard lock(sampleLock_);
    unjudged_.insert(unjudged_.end(), mono.begin(), mono.end());
    // Short buffers add up until the threshold is reached, and the whole pile is judged at once.
    // Were the threshold 800, buffers of 320 frames would be judged at the third one, as 960
    // frames; until then `speech` stays empty and no speech state changes.
    if (unjudged_.size() >= analysisFrames) {
      judgedFrames = static_cast<long long>(unjudged_.size());
      const auto [judgedAverage, judgedPeak] = measure(unjudged_.data(), judgedFrames);
      speech = speechDetector_.isSpeech(judgedAverage, judgedPeak, static_cast<double>(judgedFrames) / sampleRate);
      // A sum of buffer lengths in seconds lands a hair below the whole frame count: round it.
      noiseFrames = std::llround(speechDetector_.takeReclassifiedSeconds() * sampleRate);
      unjudged_.clear();
    }
  }

  // Written before the frames are counted: a failed write returns here, and frames that missed the
  // file do not enter writtenFrames_.
  if (audioFile_.isOpen()) {
    if (auto written = audioFile_.write(samples, n); !written) {
      qCWarning(lcRecorder) << written.error().message;
      noteFailure(RecorderError::writeFailed);
      return;
    }
  }

  std::lock_guard lock(sampleLock_);
  writtenFrames_ += n;
  // The reclassified noise lies right before the judged frames. With 10,000 frames written, 1,600
  // of them just judged and 3,200 found to be noise, discardSpeech() gets 10,000 - 1,600 - 3,200 =
  // 5,200.
  if (speech.has_value()) {
    // The judged frames end with this buffer.
    if (noiseFrames > 0) speechTracker_.discardSpeech(std::max(writtenFrames_ - judgedFrames - noiseFrames, 0LL));
    speechTracker_.observe(*speech, judgedFrames, writtenFrames_);
  }

  // Live capture can be switched on in mid-recording, so the indices below count from the start of
  // capturedSamples_ and may be lower than writtenFrames_.
  if (!capturesLiveSamples_.load()) return;
  capturedSamples_.insert(capturedSamples_.end(), mono.begin(), mono.end());
  pauseTracker_.append(mono);
  const auto count = static_cast<long long>(capturedSamples_.size());
  if (speech.has_value()) {
    // Takes back speech that turned out to be noise, but never to before the committed index. With
    // 10,000 samples, 1,600 judged and 3,200 of noise, the last speech moves to 5,200 at the
    // latest. This must precede the next step, which would otherwise have its fresh result undone.
    if (noiseFrames > 0) {
      const long long judgedStart = std::max(count - judgedFrames, 0LL);
      lastSpeechSampleIndex_ =
          std::max(committedSampleIndex_, std::min(lastSpeechSampleIndex_, judgedStart - noiseFrames));
    }
    if (*speech) lastSpeechSampleIndex_ = count;
  }
  // Once latched, a boundary stays put until stableSegment() takes it or the samples are released,
  // even if speech resumes. It marks the end of the buffer that completed the pause, so the
  // segment includes the silence.
  if (!latchedBoundary_) {
    const double silence =
        StablePauseDetector::requiredSilence(lastSpeechSampleIndex_ - committedSampleIndex_, sampleRate);
    if (StablePauseDetector::isStable(committedSampleIndex_, count, lastSpeechSampleIndex_, sampleRate,
                                      minimumSpeechBeforePause, silence)) {
      latchedBoundary_ = count;
    }
  }
}

// Ends the recording and reports path, length and first failure, or nothing when no recording was
// under way. With preserveLiveSamples the captured samples remain readable until the next start()
// or a release.
std::optional<AudioRecorder::RecordedAudio> AudioRecorder::stop(bool preserveLiveSamples) {
  double durationSeconds = 0;
  std::optional<RecorderError> failure;
  bool fileComplete = false;
  sessionRunning_ = false;
  // Runs on the capture queue so that the file is not finished while process() writes to it. The
  // session stops before the generation rises, and buffers still waiting after that are dropped.
  const auto finishOnQueue = [&] {
    if (captureSession_) captureSession_->stopRunning();
    generation_.fetch_add(1);
    if (audioFile_.isOpen()) {
      const long long frames = audioFile_.framesWritten();
      durationSeconds = static_cast<double>(frames) / audioFile_.sampleRate();
      if (auto finished = audioFile_.finish(); finished) {
        fileComplete = true;
      } else {
        qCWarning(lcRecorder) << finished.error().message;
        noteFailure(RecorderError::writeFailed);
      }
    } else if (recordingPath_) {
      // Without a file the length comes from the frames process() has counted.
      std::lock_guard lock(sampleLock_);
      durationSeconds = static_cast<double>(writtenFrames_) / sampleRate;
    }
    failure = writeFailure_;
    writeFailure_.reset();
  };
  if (captureSession_) {
    captureQueue_.runAndWait(finishOnQueue);
  } else {
    finishOnQueue();
  }
  // Tells cancel() whether a complete file exists; true only when finish() succeeded.
  createdFile_ = fileComplete;
  captureSession_.reset();
  recording_ = false;
  hasTargetFormat_ = false;
  levelChanged_ = nullptr;
  capturesLiveSamples_ = false;
  {
    std::lock_guard lock(sampleLock_);
    activeDeviceUID_.reset();
  }
  if (!preserveLiveSamples) releaseCapturedSamples();
  if (!recordingPath_) return std::nullopt;
  RecordedAudio recorded{*recordingPath_, durationSeconds, failure.has_value(), failure};
  recordingPath_.reset();
  return recorded;
}

std::optional<AudioRecorder::RecordedAudio> AudioRecorder::cancel(bool keepAudio) {
  // Copied first, because stop() clears recordingPath_.
  const std::optional<QString> location = recordingPath_;
  auto recorded = stop(false);
  if (location && !keepAudio) {
    // Only a file this recording wrote is removed; whatever else is at the location stays.
    if (createdFile_) removeFile(*location);
    createdFile_ = false;
    return std::nullopt;
  }
  return recorded;
}

bool AudioRecorder::setCapturesLiveSamples(bool enabled) {
  // Callable from any thread while recording: only the atomics are read here.
  if (!recording_.load() || !sessionRunning_.load()) return false;
  // Room is made before the flag goes up, so process() can append up to that capacity without
  // moving the samples. Switching off keeps what was captured.
  if (enabled) {
    std::lock_guard lock(sampleLock_);
    capturedSamples_.reserve(std::max<std::size_t>(capturedSamples_.capacity(), liveSampleCapacity));
  }
  capturesLiveSamples_ = enabled;
  return true;
}

// A negative index gives all samples, one past the end gives none.
std::vector<float> AudioRecorder::samples(long long after) const {
  std::lock_guard lock(sampleLock_);
  const auto count = static_cast<long long>(capturedSamples_.size());
  const long long start = std::clamp(after, 0LL, count);
  return {capturedSamples_.begin() + start, capturedSamples_.end()};
}

// The range is cut to what exists. With 100 samples, 80 to 150 gives 80 to 100, while 150 to 200
// and the reversed 50 to 20 both come out empty.
std::vector<float> AudioRecorder::samples(SampleRange range) const {
  std::lock_guard lock(sampleLock_);
  const auto count = static_cast<long long>(capturedSamples_.size());
  const long long lower = std::clamp(range.lower, 0LL, count);
  const long long upper = std::max(std::min(range.upper, count), lower);
  return {capturedSamples_.begin() + lower, capturedSamples_.begin() + upper};
}

// Hands out each boundary once: with five known and three reported, it returns the last two, and
// then nothing until another is found.
std::vector<long long> AudioRecorder::newPauseBoundaries() {
  std::lock_guard lock(sampleLock_);
  const auto& all = pauseTracker_.boundaries();
  std::vector<long long> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(reportedPauses_, all.size())), all.end());
  reportedPauses_ = all.size();
  return fresh;
}

// Gives the audio from `after` up to the latched boundary and frees the latch for the next pause.
// With `after` at 1,000 and a boundary at 9,000 it returns 8,000 samples and commits index 9,000.
// `after` also tells process() how far the caller has got; the committed index does not move back
// for a smaller value.
std::optional<AudioRecorder::StableAudioSegment> AudioRecorder::stableSegment(long long after) {
  std::lock_guard lock(sampleLock_);
  const auto count = static_cast<long long>(capturedSamples_.size());
  const long long start = std::clamp(after, 0LL, count);
  committedSampleIndex_ = std::max(committedSampleIndex_, start);
  if (!latchedBoundary_ || start >= *latchedBoundary_ || *latchedBoundary_ > count) return std::nullopt;
  const long long boundary = *latchedBoundary_;
  latchedBoundary_.reset();
  committedSampleIndex_ = boundary;
  return StableAudioSegment{{capturedSamples_.begin() + start, capturedSamples_.begin() + boundary}, boundary};
}

// Only looks: unlike stableSegment() it neither commits an index nor takes the latch, so
// successive windows may overlap.
std::optional<AudioRecorder::StableAudioSegment> AudioRecorder::previewWindow(long long after,
                                                                            long long minimumSamples) const {
  std::lock_guard lock(sampleLock_);
  const auto count = static_cast<long long>(capturedSamples_.size());
  const auto range = LivePreviewWindow::range(after, count, minimumSamples, sampleRate);
  if (!range) return std::nullopt;
  return StableAudioSegment{{capturedSamples_.begin() + range->lower, capturedSamples_.begin() + range->upper},
                            range->upper};
}

bool AudioRecorder::heardSpeech() const {
  std::lock_guard lock(sampleLock_);
  return speechTracker_.heardSpeech();
}

// The range counts frames of the whole recording, as writtenFrames_ does, not indices into
// capturedSamples_.
double AudioRecorder::speechSeconds(SampleRange frames) const {
  std::lock_guard lock(sampleLock_);
  return speechTracker_.speechSeconds(frames);
}

AudioInputAssessment AudioRecorder::inputAssessment() const {
  std::lock_guard lock(sampleLock_);
  return assessment_;
}

// Takes its turn on the capture queue and returns once the assessment is empty, so the caller can
// begin a new one from there.
void AudioRecorder::resetInputAssessment() {
  captureQueue_.runAndWait([this] {
    std::lock_guard lock(sampleLock_);
    assessment_ = AudioInputAssessment();
  });
}

void AudioRecorder::releaseCapturedSamples() {
  std::lock_guard lock(sampleLock_);
  releaseCapturedSamplesLocked();
}

// The caller must hold sampleLock_. Swapping with an empty vector gives the memory back, which
// clear() would not. The indices point into those samples and must go with them, while
// speechTracker_ and writtenFrames_ stay, so heardSpeech() still answers after stop().
void AudioRecorder::releaseCapturedSamplesLocked() {
  std::vector<float>().swap(capturedSamples_);
  pauseTracker_ = PauseBoundaryTracker(sampleRate);
  reportedPauses_ = 0;
  lastSpeechSampleIndex_ = 0;
  committedSampleIndex_ = 0;
  latchedBoundary_.reset();
  speechDetector_ = SpeechActivityDetector(inputMode_);
}

Expected<double, AudioRecorder::DurationError> AudioRecorder::duration(const QString& path) {
  auto contents = readWavFile(path, false);
  if (!contents) return unexpected(DurationError(contents.error()));
  const double rate = contents->format.sampleRate;
  // Written as a negation so that a rate that is not a number is refused along with zero and
  // negative ones.
  if (!(rate > 0) || !std::isfinite(rate)) return unexpected(DurationError(RecorderError::invalidInputFormat));
  return static_cast<double>(contents->frames) / rate;
}

}  // namespace pellumar
