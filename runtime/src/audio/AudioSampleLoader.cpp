#include "pellumar/runtime/audio/AudioSampleLoader.h"

#include <QUrl>

#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar {

namespace AudioSampleLoader {

namespace {
constexpr std::uint64_t frameCountLimit = std::uint64_t{1} << 32;
}

bool fitsFrameRange(std::uint64_t sourceFrames, std::uint64_t convertedFrames) {
  return sourceFrames < frameCountLimit && convertedFrames < frameCountLimit - conversionReserveFrames;
}

std::uint64_t sourceFramesOf(std::uint64_t convertedFrames, int sourceRate) {
  if (sourceRate <= 0) return convertedFrames;
  const auto rate = static_cast<std::uint64_t>(sourceRate);
  // Split so that no product of two large counts can wrap.
  const std::uint64_t whole = convertedFrames / sampleRate;
  const std::uint64_t rest = convertedFrames % sampleRate;
  return whole * rate + (rest * rate + sampleRate - 1) / sampleRate;
}

Expected<std::vector<float>, AudioSampleLoaderError> load16kHzMonoFloatSamples(
    const QString& path, std::shared_ptr<const platform::MediaReader> reader) {
  if (!reader) reader = platform::systemMediaReader();
  auto decoded = reader->readAudio(path, platform::AudioOutputFormat{sampleRate, 1});
  if (!decoded) {
    const platform::MediaReaderError& error = decoded.error();
    switch (error.kind) {
      case platform::MediaReaderError::Kind::cannotOpen:
        return unexpected(AudioSampleLoaderError::cannotOpen(QUrl::fromLocalFile(path).toString()));
      case platform::MediaReaderError::Kind::noAudio:
        return unexpected(AudioSampleLoaderError::invalidFormat());
      case platform::MediaReaderError::Kind::decodeFailed:
        return unexpected(AudioSampleLoaderError::conversionFailed(
            error.detail.isEmpty() ? std::nullopt : std::optional<QString>(error.detail)));
    }
  }
  // A reader that did not reach the wanted layout has failed its conversion, whatever it returned.
  if (decoded->sampleRate != sampleRate || decoded->channels != 1) {
    return unexpected(AudioSampleLoaderError::conversionFailed(std::nullopt));
  }
  const auto frames = static_cast<std::uint64_t>(decoded->samples.size());
  if (!fitsFrameRange(sourceFramesOf(frames, decoded->sourceSampleRate), frames)) {
    return unexpected(AudioSampleLoaderError::tooLong());
  }
  // The direct path copies frames; a source already in the wanted layout with none is no audio.
  const bool direct = decoded->sourceSampleRate == sampleRate && decoded->sourceChannels == 1;
  if (direct && frames == 0) return unexpected(AudioSampleLoaderError::invalidFormat());
  return std::move(decoded->samples);
}

}  // namespace AudioSampleLoader

}  // namespace pellumar
