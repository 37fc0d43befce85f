#include <mutex>
#include <new>

#include "ffmpeg/FfmpegDecoder.h"
#include "ffmpeg/FfmpegReaders.h"

namespace pellumar::platform {

namespace ffmpeg {

void quietLibraries() {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace ffmpeg

namespace {

using namespace ffmpeg;

class FfmpegMediaReader final : public MediaReader {
 public:
  Expected<DecodedAudio, MediaReaderError> readAudio(const QString& path, AudioOutputFormat format) const override {
    // Running out of memory is one more way for a file to be unreadable, never a reason to abort.
    try {
      return read(path, format);
    } catch (const std::bad_alloc&) {
      return unexpected(failure(MediaReaderError::Kind::decodeFailed, QStringLiteral("not enough memory to decode")));
    }
  }

 private:
  static Expected<DecodedAudio, MediaReaderError> read(const QString& path, AudioOutputFormat format) {
    auto opened = openRecording(path);
    if (!opened) return unexpected(std::move(opened.error()));
    std::unique_ptr<AVFormatContext, FormatDeleter> container = std::move(*opened);

    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(container.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) return unexpected(failure(MediaReaderError::Kind::noAudio, describe(streamIndex)));
    const AVCodecParameters* parameters = container->streams[streamIndex]->codecpar;
    if (auto error = checkLayout(parameters->sample_rate, parameters->ch_layout.nb_channels)) {
      return unexpected(std::move(*error));
    }
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
    if (!decoder) return unexpected(failure(MediaReaderError::Kind::decodeFailed, describe(AVERROR(ENOMEM))));
    int status = avcodec_parameters_to_context(decoder.get(), parameters);
    if (status >= 0) status = avcodec_open2(decoder.get(), codec, nullptr);
    if (status < 0) return unexpected(failure(MediaReaderError::Kind::noAudio, describe(status)));

    DecodedAudio audio;
    Decoder convert(decoder.get(), format, audio);
    const double declared = declaredSeconds(container.get());
    const double sizeBound = longestSecondsForSize(container.get());
    convert.limitTo(std::max(declared, sizeBound));
    // A header may claim more than the file can hold; only an honest length is reserved.
    if (sizeBound < 0 || declared <= sizeBound) convert.reserveFor(declared);
    // PCM is cut into whole frames; a recording cut short by a crash or a full disk ends inside
    // one, and that partial frame would make the decoder refuse the whole last packet.
    const int pcmBlock = av_get_bits_per_sample(parameters->codec_id) > 0 ? parameters->block_align : 0;
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    while ((status = av_read_frame(container.get(), packet.get())) >= 0) {
      std::optional<MediaReaderError> error;
      if (packet->stream_index == streamIndex) {
        if (pcmBlock > 0) packet->size -= packet->size % pcmBlock;
        if (packet->size > 0) error = convert.feed(packet.get());
      }
      av_packet_unref(packet.get());
      if (error) return unexpected(std::move(*error));
    }
    if (status != AVERROR_EOF) return unexpected(failure(MediaReaderError::Kind::decodeFailed, describe(status)));
    if (auto error = convert.feed(nullptr)) return unexpected(std::move(*error));
    if (auto error = convert.drainResampler()) return unexpected(std::move(*error));
    if (audio.channels == 0) {
      // No frame decoded at all: describe the stream as it is declared.
      audio.sourceSampleRate = parameters->sample_rate;
      audio.sourceChannels = parameters->ch_layout.nb_channels;
      audio.sampleRate = format.sampleRate > 0 ? format.sampleRate : parameters->sample_rate;
      audio.channels = format.channels > 0 ? format.channels : parameters->ch_layout.nb_channels;
    }
    return audio;
  }
};

}  // namespace

std::shared_ptr<const MediaReader> ffmpeg::mediaReader() {
  quietLibraries();
  static const std::shared_ptr<const MediaReader> shared = std::make_shared<FfmpegMediaReader>();
  return shared;
}

}  // namespace pellumar::platform
