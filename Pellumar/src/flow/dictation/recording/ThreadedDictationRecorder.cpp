/*
 * Runs a blocking audio recorder for callers on the main thread. Start and stop are posted to a
 * serial worker queue, and their results travel back as queued calls on this object, so the
 * running flag, the running device and the device-lost handler are touched on the main thread
 * alone. Queries about samples, pauses and speech skip the queue and go straight to the recorder.
 */
#include "flow/dictation/recording/ThreadedDictationRecorder.h"

#include <QMetaObject>

namespace pellumar::app {

ThreadedDictationRecorder::ThreadedDictationRecorder(AudioCapture& capture, MicrophoneCatalog& catalog, QObject* parent)
    : QObject(parent), catalog_(catalog), recorder_(std::make_unique<AudioRecorder>(capture, catalog)) {
  QPointer<ThreadedDictationRecorder> self(this);
  recorder_->setInterruptionHandler([self](RecorderError) {
    // The running flag is read when the queued call arrives, not when the interruption happens, so
    // an interruption that lands after stop() was asked for is dropped.
    QMetaObject::invokeMethod(self, [self] {
      if (!self || !self->running_) return;
      const QString device = self->runningDevice_.value_or(QString());
      if (self->deviceLost_) self->deviceLost_(device);
    }, Qt::QueuedConnection);
  });
}

ThreadedDictationRecorder::~ThreadedDictationRecorder() {
  // Work still queued must not outlive the recorder; the queue's thread is joined first.
  worker_.runAndWait([this] {
    if (recorder_->isRecording()) recorder_->stop(false);
  });
}

bool ThreadedDictationRecorder::canCapture() const { return catalog_.defaultRecordingDevice().has_value(); }

void ThreadedDictationRecorder::start(StartOptions options, std::function<void(Status<RecorderError>)> done) {
  QPointer<ThreadedDictationRecorder> self(this);
  worker_.post([this, self, options = std::move(options), done = std::move(done)]() mutable {
    auto status = recorder_->start(std::move(options));
    // Read on the worker right after the start and carried over as a value, so the main thread
    // learns the device without asking the recorder.
    const auto device = recorder_->activeDeviceUID();
    QMetaObject::invokeMethod(self, [self, status, device, done = std::move(done)] {
      // Once this object is gone the answer is dropped and `done` is never called; a failed start
      // does reach `done`, but leaves the flag and the device untouched.
      if (!self) return;
      if (status) {
        self->running_ = true;
        self->runningDevice_ = device;
      }
      done(status);
    }, Qt::QueuedConnection);
  });
}

void ThreadedDictationRecorder::stop(bool preserveLiveSamples, std::function<void(std::optional<RecordedAudio>)> done) {
  // Cleared before the stop is queued: from here on the capture counts as ended and no device is
  // reported, though the worker may still be stopping it.
  running_ = false;
  runningDevice_.reset();
  QPointer<ThreadedDictationRecorder> self(this);
  worker_.post([this, self, preserveLiveSamples, done = std::move(done)]() mutable {
    auto recorded = recorder_->stop(preserveLiveSamples);
    QMetaObject::invokeMethod(self, [self, recorded, done = std::move(done)] {
      if (self) done(recorded);
    }, Qt::QueuedConnection);
  });
}

std::optional<QString> ThreadedDictationRecorder::activeDeviceUID() const {
  return running_ ? runningDevice_ : std::nullopt;
}

std::vector<MicrophoneDevice> ThreadedDictationRecorder::devices() const { return catalog_.devices(); }

void ThreadedDictationRecorder::releaseCapturedSamples() { recorder_->releaseCapturedSamples(); }

bool ThreadedDictationRecorder::heardSpeech() const { return recorder_->heardSpeech(); }

void ThreadedDictationRecorder::setDeviceLostHandler(std::function<void(const QString&)> handler) {
  deviceLost_ = std::move(handler);
}

}  // namespace pellumar::app
