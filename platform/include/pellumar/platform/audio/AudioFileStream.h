#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform {

// The audio of an audio or video file, decoded a little at a time into the requested layout, so
// that a recording of any length is never held in memory as a whole. One reader at a time.
class AudioFileStream {
 public:
  virtual ~AudioFileStream() = default;

  // The length the file states, in seconds; 0 when it states none.
  virtual double durationSeconds() const = 0;
  // Whether that length is the container's own (and not a guess from its bit rate).
  virtual bool durationIsDeclared() const = 0;
  // Up to `maximumSamples` interleaved float samples, in file order, decoding only as much as that
  // needs; none once the file is exhausted. Blocking.
  virtual Expected<std::vector<float>, MediaReaderError> read(size_t maximumSamples) = 0;
};

// The stream of the file's best audio track: a WAV file of ours by our own code, any other file
// through FFmpeg (libavformat, libavcodec, libswresample), loaded on first use as for
// systemMediaReader(). A file with a video track but no sound fails with `noAudio`; one that is no
// media at all, or one that needs FFmpeg when it cannot be loaded, with `cannotOpen`.
Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> openAudioFileStream(const QString& path,
                                                                                 AudioOutputFormat format);

}  // namespace pellumar::platform
