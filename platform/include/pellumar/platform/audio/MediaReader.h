#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"

namespace pellumar::platform {

// Why a media file's audio could not be read.
struct MediaReaderError {
  enum class Kind {
    cannotOpen,    // missing, unreadable, or not a media container
    noAudio,       // a container without a decodable audio stream
    decodeFailed,  // the stream broke while decoding or converting
  };
  Kind kind;
  QString detail;  // the library's own description, for logs and error texts; may be empty
};

// The sample layout a caller wants; 0 keeps the source's value.
struct AudioOutputFormat {
  int sampleRate = 0;
  int channels = 0;
};

// Decoded audio as interleaved 32-bit float samples.
struct DecodedAudio {
  int sampleRate = 0;
  int channels = 0;
  int sourceSampleRate = 0;  // what the file itself holds, before any conversion
  int sourceChannels = 0;
  std::vector<float> samples;

  long long frameCount() const { return channels > 0 ? static_cast<long long>(samples.size()) / channels : 0; }
};

// Reads the audio of any audio or video file and converts it to the requested layout.
class MediaReader {
 public:
  virtual ~MediaReader() = default;
  // Blocking; safe to call from several threads at once.
  virtual Expected<DecodedAudio, MediaReaderError> readAudio(const QString& path, AudioOutputFormat format) const = 0;
};

// The reader of any file: the WAV files our recorders write (16-bit or float PCM, in the layout
// asked for) by our own code, every other file through FFmpeg (libavformat, libavcodec,
// libswresample), with the same samples either way. FFmpeg lives in a module of its own that is
// loaded the first time a file needs it, so that a dictation never maps it; when it cannot be
// loaded, such a file fails with `cannotOpen` and a detail that says why.
std::shared_ptr<const MediaReader> systemMediaReader();

}  // namespace pellumar::platform
