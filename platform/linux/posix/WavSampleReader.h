#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/platform/audio/MediaReader.h"

class QFile;

namespace pellumar::platform {

// The samples of a RIFF/WAVE file of 16-bit integer or 32-bit float PCM (plain or extensible), the
// layouts our recorders write, as float: read without FFmpeg, yet sample for sample as the FFmpeg
// path reads the same file (its wav demuxer, its PCM decoders and a conversion that only changes
// the sample format). A recording cut short by a crash reads as there: whole frames only, a data
// length of 0 or 0xFFFFFFFF (a writer that never closed) running to the end of the file, one larger
// than the file running as far as the file goes.
//
// Any file where FFmpeg would do more is left to it: another encoding, a sample rate or channel
// count other than the one asked for (a resample or remix), an extensible header FFmpeg would read
// another way (a channel mask that is not the plain layout, fewer valid bits than stored, a foreign
// sub-format), 16-bit samples that could be a wrapped S/PDIF stream, a second data chunk, anything
// the header reader refuses.
class WavSampleReader {
 public:
  // What the reader is for: a stream also states the file's length, and that is FFmpeg's own figure
  // only where the header's data length is honest, so a stream takes only such files.
  enum class Purpose { wholeFile, stream };

  // The reader of the file, the error FFmpeg would give for a file it cannot open, or nothing for a
  // file that is FFmpeg's to read.
  static std::optional<Expected<std::unique_ptr<WavSampleReader>, MediaReaderError>> open(const QString& path,
                                                                                        AudioOutputFormat format,
                                                                                        Purpose purpose);
  ~WavSampleReader();
  WavSampleReader(const WavSampleReader&) = delete;
  WavSampleReader& operator=(const WavSampleReader&) = delete;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // The whole frames the file held when it was opened.
  long long availableFrames() const { return availableFrames_; }
  // The frames the header states; only a stream's reader is sure to have an honest one.
  long long declaredFrames() const { return declaredFrames_; }
  bool ended() const { return ended_; }

  // Appends up to `frames` whole frames to `out`; fewer only where the samples end.
  std::optional<MediaReaderError> read(long long frames, std::vector<float>& out);

 private:
  WavSampleReader(std::unique_ptr<QFile> file, int sampleRate, int channels, bool floatSamples, qint64 dataEnd,
                  long long availableFrames, long long declaredFrames);

  std::unique_ptr<QFile> file_;
  int sampleRate_;
  int channels_;
  bool floatSamples_;
  qint64 dataEnd_;  // where the samples end; past the end of the file for a header left open
  long long availableFrames_;
  long long declaredFrames_;
  bool ended_ = false;
};

}  // namespace pellumar::platform
