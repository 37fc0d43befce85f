#include "pellumar/runtime/filetranscription/StreamingAudioFileReader.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace pellumar {
namespace {

// Sound that ends within the first chunk and holds less than this share of the stated length is no
// recording worth transcribing: a header that promises what the file never had.
constexpr double leastShareOfStatedLength = 0.5;

}  // namespace

StreamingAudioFileReader::StreamingAudioFileReader(QUrl url, QString name, std::unique_ptr<platform::AudioFileStream> stream,
                                                   qsizetype chunkSamples)
    : url_(std::move(url)),
      name_(std::move(name)),
      stream_(std::move(stream)),
      chunkSamples_(chunkSamples),
      durationSeconds_(std::max(0.0, stream_->durationSeconds())) {}

Expected<std::unique_ptr<StreamingAudioFileReader>, FileTranscriptionError> StreamingAudioFileReader::open(
    const QUrl& fileURL, double chunkSeconds) {
  const QString path = fileURL.toLocalFile();
  const QString name = QFileInfo(path).fileName();
  if (!std::isfinite(chunkSeconds) || chunkSeconds <= 0) return unexpected(FileTranscriptionError::unreadableAudio(name));
  const qsizetype chunkSamples =
      std::max(minimumChunkSamples, static_cast<qsizetype>(std::min(chunkSeconds, 3600.0) * sampleRate));
  const QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) return unexpected(FileTranscriptionError::unreadableAudio(name));
  auto stream = platform::openAudioFileStream(path, platform::AudioOutputFormat{sampleRate, 1});
  if (!stream) {
    if (stream.error().kind == platform::MediaReaderError::Kind::noAudio) {
      return unexpected(FileTranscriptionError::noAudioTrack(name));
    }
    return unexpected(FileTranscriptionError::unreadableAudio(name));
  }
  return std::unique_ptr<StreamingAudioFileReader>(
      new StreamingAudioFileReader(fileURL, name, std::move(stream).value(), chunkSamples));
}

Expected<std::vector<float>, FileTranscriptionError> StreamingAudioFileReader::nextChunk() {
  if (exhausted_) return std::vector<float>{};
  auto chunk = stream_->read(static_cast<size_t>(chunkSamples_));
  if (!chunk) return unexpected(FileTranscriptionError::unreadableAudio(name_));
  const bool first = samplesRead_ == 0;
  samplesRead_ += static_cast<long long>(chunk->size());
  // The stream hands out less than was asked only once it has ended.
  if (static_cast<qsizetype>(chunk->size()) < chunkSamples_) {
    exhausted_ = true;
    // Judged on the first chunk only, whatever the kind of file: a recording cut off later is read
    // to where its sound ends, so that what it holds is transcribed. Only a length the container
    // itself states is held against the sound; a guess from the bit rate is no promise.
    if (first && stream_->durationIsDeclared()) {
      const double decoded = static_cast<double>(samplesRead_) / sampleRate;
      if (decoded < leastShareOfStatedLength * durationSeconds_) return unexpected(FileTranscriptionError::unreadableAudio(name_));
    }
  }
  return std::move(chunk).value();
}

}  // namespace pellumar
