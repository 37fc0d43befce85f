#pragma once

#include "pellumar/core/base/Expected.h"

#include <QString>
#include <functional>
#include <memory>

namespace pellumar {

enum class CaptureSampleFormat { float32, int16 };

struct AudioStreamFormat {
  double sampleRate = 16000;
  int channels = 1;
  CaptureSampleFormat sampleFormat = CaptureSampleFormat::float32;
  // Interleaved frames; a non-interleaved buffer holds each channel's samples one after another.
  bool interleaved = true;
  friend bool operator==(const AudioStreamFormat&, const AudioStreamFormat&) = default;
};

// One delivered buffer. The data belongs to the backend and is valid only during the callback.
struct CaptureBuffer {
  AudioStreamFormat format;
  const void* data = nullptr;
  long long frames = 0;
};

// Why the capture service or one of its devices can't record, with the text the user is shown.
struct AudioCaptureError {
  enum class Kind {
    soundSystemUnavailable,  // the sound library itself could not be started
    noSoundServer,           // no sound server answers
    deviceUnavailable,       // the device is not among the server's sources
    streamFailed,            // the server refused the record stream (its own words)
  };
  Kind kind = Kind::noSoundServer;
  QString message;

  static AudioCaptureError soundSystemUnavailable() {
    return {Kind::soundSystemUnavailable, QStringLiteral("The sound system could not be started.")};
  }
  static AudioCaptureError noSoundServer() {
    return {Kind::noSoundServer, QStringLiteral("No sound server is running, so no microphone can be used.")};
  }
  static AudioCaptureError deviceUnavailable(const QString& deviceUID) {
    return {Kind::deviceUnavailable, QStringLiteral("The microphone %1 is not available.").arg(deviceUID)};
  }
  static AudioCaptureError streamFailed(QString serverText) { return {Kind::streamFailed, std::move(serverText)}; }

  friend bool operator==(const AudioCaptureError&, const AudioCaptureError&) = default;
};

// A capture device opened for recording. Buffers arrive one at a time on a thread of the backend.
class AudioCaptureSession {
 public:
  struct Delegate {
    std::function<void(const CaptureBuffer&)> buffer;
    // The device went away (unplugged, module unloaded, server gone); no buffer follows.
    std::function<void()> deviceLost;
  };

  virtual ~AudioCaptureSession() = default;
  // Starts delivery; true only when capture really began.
  virtual bool startRunning(Delegate delegate) = 0;
  // Stops delivery; once it returns, the delegate is not called any more.
  virtual void stopRunning() = 0;
  virtual bool isRunning() const = 0;
};

// Records from the system's capture devices (a microphone, or any source of the sound server).
class AudioCapture {
 public:
  virtual ~AudioCapture() = default;
  // Opens a device by its unique identifier, asking for the given format (the server converts
  // where it can). Fails when the device can't be opened.
  virtual Expected<std::unique_ptr<AudioCaptureSession>, AudioCaptureError> openSession(
      const QString& deviceUID, const AudioStreamFormat& requested) = 0;
};

}  // namespace pellumar
