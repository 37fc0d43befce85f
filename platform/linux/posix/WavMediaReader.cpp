#include "posix/WavMediaReader.h"

#include <new>
#include <utility>

#include "posix/WavSampleReader.h"

namespace pellumar::platform {

namespace {

// Running out of memory is one more way for a file to be unreadable, never a reason to abort.
MediaReaderError outOfMemory() {
  return {MediaReaderError::Kind::decodeFailed, QStringLiteral("not enough memory to decode")};
}

// A WAV file read to its end at once, as a dictation's recording is.
Expected<DecodedAudio, MediaReaderError> readWhole(WavSampleReader& reader) {
  DecodedAudio audio;
  audio.sampleRate = audio.sourceSampleRate = reader.sampleRate();
  audio.channels = audio.sourceChannels = reader.channels();
  // Held once, with the second of room the FFmpeg path leaves (the engine pads in front in place).
  audio.samples.reserve(static_cast<size_t>(reader.availableFrames() + reader.sampleRate()) *
                        static_cast<size_t>(reader.channels()));
  while (!reader.ended()) {
    if (auto error = reader.read(reader.availableFrames() + 1, audio.samples)) return unexpected(std::move(*error));
  }
  return audio;
}

// A stream that hands out exactly as many samples as asked, a frame's channels split over two
// reads if need be, as the FFmpeg stream does.
class WavAudioFileStream final : public AudioFileStream {
 public:
  explicit WavAudioFileStream(std::unique_ptr<WavSampleReader> reader) : reader_(std::move(reader)) {}

  // FFmpeg's length of a PCM file: its frames in whole microseconds.
  double durationSeconds() const override {
    const long long rate = reader_->sampleRate();
    return static_cast<double>((reader_->declaredFrames() * 1000000 + rate / 2) / rate) / 1000000.0;
  }
  bool durationIsDeclared() const override { return reader_->declaredFrames() > 0; }

  Expected<std::vector<float>, MediaReaderError> read(size_t maximumSamples) override {
    try {
      const auto channels = static_cast<size_t>(reader_->channels());
      std::vector<float> chunk = std::exchange(carried_, {});
      chunk.reserve(maximumSamples + channels);
      while (chunk.size() < maximumSamples && !reader_->ended()) {
        const auto frames = static_cast<long long>((maximumSamples - chunk.size() + channels - 1) / channels);
        if (auto error = reader_->read(frames, chunk)) return unexpected(std::move(*error));
      }
      if (chunk.size() > maximumSamples) {
        carried_.assign(chunk.begin() + static_cast<std::ptrdiff_t>(maximumSamples), chunk.end());
        chunk.resize(maximumSamples);
      }
      return chunk;
    } catch (const std::bad_alloc&) {
      return unexpected(outOfMemory());
    }
  }

 private:
  std::unique_ptr<WavSampleReader> reader_;
  std::vector<float> carried_;  // the rest of a frame split by the last read
};

}  // namespace

std::optional<Expected<DecodedAudio, MediaReaderError>> readWavAudio(const QString& path, AudioOutputFormat format) {
  auto opened = WavSampleReader::open(path, format, WavSampleReader::Purpose::wholeFile);
  if (!opened) return std::nullopt;
  if (!*opened) return Expected<DecodedAudio, MediaReaderError>(unexpected(opened->error()));
  try {
    return readWhole(*opened->value());
  } catch (const std::bad_alloc&) {
    return Expected<DecodedAudio, MediaReaderError>(unexpected(outOfMemory()));
  }
}

std::optional<Expected<std::unique_ptr<AudioFileStream>, MediaReaderError>> openWavAudioFileStream(
    const QString& path, AudioOutputFormat format) {
  using Opened = Expected<std::unique_ptr<AudioFileStream>, MediaReaderError>;
  auto opened = WavSampleReader::open(path, format, WavSampleReader::Purpose::stream);
  if (!opened) return std::nullopt;
  if (!*opened) return Opened(unexpected(opened->error()));
  return Opened(std::unique_ptr<AudioFileStream>(std::make_unique<WavAudioFileStream>(std::move(**opened))));
}

}  // namespace pellumar::platform
