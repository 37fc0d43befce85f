/*
 * Plays the part of a sound server: sessions are opened by device UID, and the buffers a test
 * delivers go to the one session that running_ points to. Sessions and FakeAudioCapture share its
 * mutex, so starting, stopping and delivering exclude each other. The microphone catalogue returns
 * the device lists a test has set and reports a change when told to.
 */
#include "pellumar/testing/fakes/FakeAudioCapture.h"

#include "pellumar/platform/audio/WavFile.h"

#include <algorithm>

namespace pellumar {

// Keeps a plain reference to its owner and locks the owner's mutex even in its destructor, so the
// owner must outlive it.
class FakeCaptureSession final : public AudioCaptureSession {
 public:
  FakeCaptureSession(FakeAudioCapture& owner, QString device, bool starts)
      : owner_(owner), device_(std::move(device)), starts_(starts) {}
  // Stopping here takes the session out of owner_.running_, which would otherwise point to a
  // destroyed object.
  ~FakeCaptureSession() override { stopRunning(); }

  bool startRunning(Delegate delegate) override {
    if (!starts_) return false;
    std::lock_guard lock(owner_.mutex_);
    delegate_ = std::move(delegate);
    running_ = true;
    owner_.running_ = this;
    return true;
  }

  void stopRunning() override {
    std::lock_guard lock(owner_.mutex_);
    // Only the session that receives buffers clears the pointer; stopping one that a later start
    // has replaced leaves the newer one connected.
    if (owner_.running_ == this) owner_.running_ = nullptr;
    running_ = false;
    delegate_ = {};
  }

  bool isRunning() const override {
    std::lock_guard lock(owner_.mutex_);
    return running_;
  }

  FakeAudioCapture& owner_;
  QString device_;
  bool starts_;
  bool running_ = false;
  Delegate delegate_;
};

Expected<std::unique_ptr<AudioCaptureSession>, AudioCaptureError> FakeAudioCapture::openSession(
    const QString& deviceUID, const AudioStreamFormat&) {
  std::lock_guard lock(mutex_);
  // A refused device fails here, while one in notStarting_ opens normally and fails later, in
  // startRunning.
  if (refused_.count(deviceUID)) return unexpected(AudioCaptureError{AudioCaptureError::Kind::deviceUnavailable, QStringLiteral("refused")});
  return std::unique_ptr<AudioCaptureSession>(new FakeCaptureSession(*this, deviceUID, !notStarting_.count(deviceUID)));
}

QString FakeAudioCapture::runningDevice() const {
  std::lock_guard lock(mutex_);
  return running_ ? running_->device_ : QString();
}

bool FakeAudioCapture::deliver(const void* data, long long frames, const AudioStreamFormat& format) {
  // The lock is held during the callback, as a sound server holds its own: stopRunning waits for
  // a delivery in progress and no buffer follows it.
  std::lock_guard lock(mutex_);
  if (!running_ || !running_->delegate_.buffer) return false;
  running_->delegate_.buffer(CaptureBuffer{format, data, frames});
  return true;
}

bool FakeAudioCapture::deliverSamples(const std::vector<float>& samples, long long bufferFrames) {
  const AudioStreamFormat mono{16000, 1, CaptureSampleFormat::float32, true};
  // Ten samples with bufferFrames 4 go out as 4, 4 and 2. bufferFrames must be above zero, as it
  // is the step of the loop. An empty vector delivers nothing and returns true.
  for (std::size_t start = 0; start < samples.size(); start += static_cast<std::size_t>(bufferFrames)) {
    const auto frames = std::min<long long>(bufferFrames, static_cast<long long>(samples.size() - start));
    if (!deliver(samples.data() + start, frames, mono)) return false;
  }
  return true;
}

bool FakeAudioCapture::deliverFile(const QString& path, long long bufferFrames) {
  auto contents = readWavFile(path, true);
  if (!contents) return false;
  // Frames are turned into byte offsets: a stereo file that is not float32 has 2 * 2 = 4 bytes per
  // frame, so frame 100 starts at byte 400.
  const int bytesPerFrame =
      contents->format.channels * (contents->format.sampleFormat == CaptureSampleFormat::float32 ? 4 : 2);
  const char* data = contents->data.constData();
  for (long long start = 0; start < contents->frames; start += bufferFrames) {
    const long long frames = std::min(bufferFrames, contents->frames - start);
    if (!deliver(data + start * bytesPerFrame, frames, contents->format)) return false;
  }
  return true;
}

void FakeAudioCapture::loseDevice() {
  std::lock_guard lock(mutex_);
  if (!running_) return;
  // The session is marked stopped and detached before deviceLost is called, and a second loss
  // finds no session and does nothing.
  running_->running_ = false;
  auto lost = running_->delegate_.deviceLost;
  running_->delegate_.buffer = nullptr;
  running_ = nullptr;
  if (lost) lost();
}

std::optional<CaptureDeviceInfo> FakeMicrophoneCatalog::systemDefaultDevice() const {
  std::lock_guard lock(mutex_);
  return systemDefault_;
}

std::vector<CaptureDeviceInfo> FakeMicrophoneCatalog::discoverDevices() const {
  std::lock_guard lock(mutex_);
  return discovered_;
}

void FakeMicrophoneCatalog::setDevicesChangedHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void FakeMicrophoneCatalog::setDevices(std::optional<CaptureDeviceInfo> systemDefault,
                                       std::vector<CaptureDeviceInfo> discovered) {
  // The handler is not called here, so a test can change the lists first and choose when the
  // change is announced.
  std::lock_guard lock(mutex_);
  systemDefault_ = std::move(systemDefault);
  discovered_ = std::move(discovered);
}

void FakeMicrophoneCatalog::notifyChanged() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    // The handler is called from a copy after the lock is released, because it may well ask for
    // the devices again, which takes the same mutex.
    handler = handler_;
  }
  if (handler) handler();
}

}  // namespace pellumar
