#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"

#include <algorithm>
#include <cmath>

namespace pellumar::parakeetruntime::ParakeetAudio {

namespace parakeetaudio {

// 2^63 − 4,096: room left for the whole-file read's reserve beyond the estimate.
constexpr double kLargestEstimate = 9223372036854771712.0;
// A length stated in seconds carries rounding of its own: 44,100 frames at 44.1 kHz must stay
// 16,000 samples, not become 16,001.
constexpr double kRoundingSlack = 1e-6;

}  // namespace parakeetaudio

int64_t estimatedSamples(double durationSeconds) {
  const double samples = std::ceil(durationSeconds * sampleRate - parakeetaudio::kRoundingSlack);
  if (!std::isfinite(samples) || samples < -parakeetaudio::kRoundingSlack || durationSeconds < 0 ||
      samples >= parakeetaudio::kLargestEstimate) {
    return -1;
  }
  return std::max<int64_t>(0, static_cast<int64_t>(samples));
}

Reader::Reader(std::unique_ptr<platform::AudioFileStream> stream, int64_t estimate)
    : stream_(std::move(stream)), estimatedSampleCount_(estimate) {}

Expected<std::unique_ptr<Reader>, ParakeetFailure> Reader::open(const QString& path) {
  auto stream = platform::openAudioFileStream(path, {sampleRate, 1});
  if (!stream) {
    // The file opened, but its sound could not be set up for conversion to 16 kHz mono.
    if (stream.error().kind == platform::MediaReaderError::Kind::decodeFailed) {
      return unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("Cannot create audio converter"))));
    }
    return unexpected(ParakeetFailure(stream.error()));
  }
  const int64_t estimate = estimatedSamples(stream.value()->durationSeconds());
  if (estimate < 0) {
    return unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("Audio length is out of range"))));
  }
  return std::unique_ptr<Reader>(new Reader(std::move(stream).value(), estimate));
}

Status<ParakeetFailure> Reader::convertBlock() {
  auto block = stream_->read(blockFrames);
  if (!block) return unexpected(ParakeetFailure(block.error()));
  if (block.value().empty()) ended_ = true;
  if (!std::all_of(block.value().begin(), block.value().end(), [](float sample) { return std::isfinite(sample); })) {
    return unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("PCM samples must be finite"))));
  }
  pending_ = std::move(block).value();
  offset_ = 0;
  return Done{};
}

Expected<std::vector<float>, ParakeetFailure> Reader::read(int64_t count) {
  std::vector<float> result;
  if (count <= 0) return result;
  const auto wanted = static_cast<size_t>(count);
  result.reserve(std::min<size_t>(wanted, 1u << 24));
  while (result.size() < wanted) {
    if (offset_ >= pending_.size()) {
      if (ended_) return result;
      auto converted = convertBlock();
      if (!converted) return unexpected(converted.error());
      continue;
    }
    const size_t take = std::min(pending_.size() - offset_, wanted - result.size());
    result.insert(result.end(), pending_.begin() + static_cast<std::ptrdiff_t>(offset_),
                  pending_.begin() + static_cast<std::ptrdiff_t>(offset_ + take));
    offset_ += take;
  }
  return result;
}

Expected<std::vector<float>, ParakeetFailure> read(const QString& path) {
  auto reader = Reader::open(path);
  if (!reader) return unexpected(reader.error());
  std::vector<float> samples;
  // Reserved once, beyond the estimate by a block; a length a file merely claims reserves no more
  // than four minutes of samples (a one-second file may claim weeks), and longer audio grows the
  // buffer as it is actually read.
  const auto estimate = static_cast<size_t>(std::max<int64_t>(reader.value()->estimatedSampleCount(), 0));
  samples.reserve(std::min<size_t>(estimate, size_t{1} << 22) + blockFrames);
  for (;;) {
    auto part = reader.value()->read(wholeFileReadSamples);
    if (!part) return unexpected(part.error());
    if (part.value().empty()) return samples;
    samples.insert(samples.end(), part.value().begin(), part.value().end());
  }
}

}  // namespace pellumar::parakeetruntime::ParakeetAudio
