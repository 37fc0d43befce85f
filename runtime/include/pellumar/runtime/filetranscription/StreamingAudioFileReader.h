#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/filetranscript/FileTranscriptionError.h"
#include "pellumar/platform/audio/AudioFileStream.h"

namespace pellumar {

// A recording of any length (an audio file or the sound track of a video) as 16 kHz mono float
// samples, handed out one chunk at a time: only the samples of the current decoding step that are
// not handed out yet are held. Every failure names the file, so that the user reads which one.
// One run uses it, from one thread at a time.
class StreamingAudioFileReader {
 public:
  static constexpr int sampleRate = 16000;
  // The smallest chunk, whatever length is asked for.
  static constexpr qsizetype minimumChunkSamples = 1024;

  // Fails with `unreadableAudio` when the file cannot be read or decoded and with `noAudioTrack`
  // when it is a video without sound. `chunkSeconds` must be positive and finite.
  static Expected<std::unique_ptr<StreamingAudioFileReader>, FileTranscriptionError> open(const QUrl& fileURL,
                                                                                         double chunkSeconds);

  const QUrl& url() const { return url_; }
  // The length the file states; 0 when it states none.
  double durationSeconds() const { return durationSeconds_; }
  qsizetype chunkSamples() const { return chunkSamples_; }
  long long samplesRead() const { return samplesRead_; }

  // The next chunk of up to `chunkSamples` samples, or none once the recording is exhausted. A
  // recording whose sound ends before its first chunk is complete, with less than half the length
  // it states, is refused as unreadable; one cut off later is read to where its sound ends.
  Expected<std::vector<float>, FileTranscriptionError> nextChunk();

 private:
  StreamingAudioFileReader(QUrl url, QString name, std::unique_ptr<platform::AudioFileStream> stream,
                           qsizetype chunkSamples);

  QUrl url_;
  QString name_;
  std::unique_ptr<platform::AudioFileStream> stream_;
  qsizetype chunkSamples_;
  double durationSeconds_;
  long long samplesRead_ = 0;
  bool exhausted_ = false;
};

}  // namespace pellumar
