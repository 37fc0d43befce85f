#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/platform/audio/AudioFileStream.h"

// The audio input of the Parakeet runtimes: any file the platform's media reader decodes, as
// 16 kHz mono 32-bit float samples, whole or block by block.
namespace pellumar::parakeetruntime::ParakeetAudio {

inline constexpr int sampleRate = 16000;
// Frames converted at a time: memory stays bounded by what the caller keeps.
inline constexpr size_t blockFrames = 4096;
// Samples the whole-file read asks for per call.
inline constexpr int64_t wholeFileReadSamples = 16384;

// One open file, read on from where the last call stopped. One thread at a time.
class Reader {
 public:
  // Opens the file and prepares its conversion. A file that cannot be opened fails with the media
  // reader's error; one whose conversion cannot be set up with "Cannot create audio converter";
  // one whose length estimate is out of range with "Audio length is out of range".
  static Expected<std::unique_ptr<Reader>, ParakeetFailure> open(const QString& path);

  // Up to `count` further samples: exactly `count` unless the stream ends first, and none once
  // nothing is left; `count` ≤ 0 reads nothing. A failing call hands out nothing of its own; a
  // block holding a sample that is not finite fails with "PCM samples must be finite".
  Expected<std::vector<float>, ParakeetFailure> read(int64_t count);

  // The whole recording's expected length in output samples, known before it is read.
  int64_t estimatedSampleCount() const { return estimatedSampleCount_; }

 private:
  Reader(std::unique_ptr<platform::AudioFileStream> stream, int64_t estimate);
  // The next converted block into pending_, empty once the stream ends.
  Status<ParakeetFailure> convertBlock();

  std::unique_ptr<platform::AudioFileStream> stream_;
  std::vector<float> pending_;
  size_t offset_ = 0;
  bool ended_ = false;
  int64_t estimatedSampleCount_ = 0;
};

// The expected output length of a recording of `durationSeconds`: its samples at 16 kHz, rounded
// up; -1 when that is not finite, negative or too large to count.
int64_t estimatedSamples(double durationSeconds);

// The whole file as 16 kHz mono samples.
Expected<std::vector<float>, ParakeetFailure> read(const QString& path);

}  // namespace pellumar::parakeetruntime::ParakeetAudio
