#pragma once

#include "pellumar/platform/audio/AudioCapture.h"
#include "pellumar/platform/audio/MicrophoneCatalog.h"

#include <QString>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace pellumar {

// Capture without a sound server: the test (acting as the backend's thread) feeds the running
// session samples from a vector, a generator or a WAV file, in buffers of a chosen size.
class FakeAudioCapture final : public AudioCapture {
 public:
  Expected<std::unique_ptr<AudioCaptureSession>, AudioCaptureError> openSession(
      const QString& deviceUID, const AudioStreamFormat& requested) override;

  // Devices that can't be opened, or whose session never starts running.
  void refuseToOpen(const QString& deviceUID) { refused_.insert(deviceUID); }
  void failToStart(const QString& deviceUID) { notStarting_.insert(deviceUID); }

  // The device of the running session, or empty.
  QString runningDevice() const;
  // Delivers one buffer in the given format to the running session; false when none runs.
  bool deliver(const void* data, long long frames, const AudioStreamFormat& format);
  // Delivers mono float samples in buffers of `bufferFrames` (the last one may be shorter).
  bool deliverSamples(const std::vector<float>& samples, long long bufferFrames = 1024);
  // Delivers a WAV file (16-bit or float, any channel count) as it is stored, in buffers of `bufferFrames`.
  bool deliverFile(const QString& path, long long bufferFrames = 1024);
  // The running session's device goes away.
  void loseDevice();

 private:
  friend class FakeCaptureSession;
  mutable std::mutex mutex_;
  std::set<QString> refused_;
  std::set<QString> notStarting_;
  class FakeCaptureSession* running_ = nullptr;
};

// A microphone list that tests set; change notices go out when the test says so.
class FakeMicrophoneCatalog final : public MicrophoneCatalog {
 public:
  std::optional<CaptureDeviceInfo> systemDefaultDevice() const override;
  std::vector<CaptureDeviceInfo> discoverDevices() const override;
  void setDevicesChangedHandler(std::function<void()> handler) override;

  void setDevices(std::optional<CaptureDeviceInfo> systemDefault, std::vector<CaptureDeviceInfo> discovered);
  void notifyChanged();

 private:
  mutable std::mutex mutex_;
  std::optional<CaptureDeviceInfo> systemDefault_;
  std::vector<CaptureDeviceInfo> discovered_;
  std::function<void()> handler_;
};

}  // namespace pellumar
