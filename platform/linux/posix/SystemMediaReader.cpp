#include "pellumar/platform/audio/MediaReader.h"

#include "posix/MediaCodecsLoader.h"
#include "posix/WavMediaReader.h"

namespace pellumar::platform {

namespace {

// Our recordings through our own WAV reader; any other file through FFmpeg, whose module is loaded
// the first time such a file comes, so that a dictation never maps a codec.
class SystemMediaReader final : public MediaReader {
 public:
  Expected<DecodedAudio, MediaReaderError> readAudio(const QString& path, AudioOutputFormat format) const override {
    if (auto own = readWavAudio(path, format)) return std::move(*own);
    const auto codecs = mediaCodecs();
    if (!codecs) return unexpected(codecs.error());
    return (*codecs)->mediaReader()->readAudio(path, format);
  }
};

}  // namespace

std::shared_ptr<const MediaReader> systemMediaReader() {
  static const std::shared_ptr<const MediaReader> shared = std::make_shared<SystemMediaReader>();
  return shared;
}

}  // namespace pellumar::platform
