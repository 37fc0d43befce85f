#include "pellumar/platform/audio/MediaReader.h"

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace pellumar::platform {

namespace {

QString describe(int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buffer, sizeof buffer);
  return QString::fromUtf8(buffer);
}

MediaReaderError failure(MediaReaderError::Kind kind, QString detail) { return {kind, std::move(detail)}; }

struct FormatDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecDeleter {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerDeleter {
  void operator()(SwrContext* context) const { swr_free(&context); }
};

class Decoder {
 public:
  Decoder(AVCodecContext* codec, AudioOutputFormat format, DecodedAudio& out) : codec_(codec), format_(format), out_(out) {}

  // Feeds one packet (null flushes) and converts every frame the codec gives back.
  std::optional<MediaReaderError> feed(const AVPacket* packet) {
    int status = avcodec_send_packet(codec_, packet);
    // A damaged packet in the middle of a file is skipped, the way players do; the rest decodes.
    if (status < 0 && status != AVERROR(EAGAIN) && status != AVERROR_EOF && status != AVERROR_INVALIDDATA) {
      return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    }
    while (true) {
      status = avcodec_receive_frame(codec_, frame_.get());
      if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return std::nullopt;
      if (status < 0) return failure(MediaReaderError::Kind::decodeFailed, describe(status));
      auto error = convert(frame_.get());
      av_frame_unref(frame_.get());
      if (error) return error;
    }
  }

  std::optional<MediaReaderError> drainResampler() {
    if (!resampler_) return std::nullopt;
    return convert(nullptr);
  }

 private:
  std::optional<MediaReaderError> setUp(const AVFrame* frame) {
    AVChannelLayout input{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&input, std::max(1, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                                                      : codec_->ch_layout.nb_channels));
    } else {
      av_channel_layout_copy(&input, &frame->ch_layout);
    }
    out_.sourceSampleRate = frame->sample_rate;
    out_.sourceChannels = input.nb_channels;
    out_.sampleRate = format_.sampleRate > 0 ? format_.sampleRate : frame->sample_rate;
    out_.channels = format_.channels > 0 ? format_.channels : input.nb_channels;
    AVChannelLayout output{};
    av_channel_layout_default(&output, out_.channels);
    SwrContext* raw = nullptr;
    int status = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_FLT, out_.sampleRate, &input,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    av_channel_layout_uninit(&output);
    if (status < 0 || !raw) return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    resampler_.reset(raw);
    // Downmixing averages the channels instead of adding them at -3 dB each, so that a stereo
    // recording of one voice keeps its level and never clips.
    av_opt_set_double(raw, "rematrix_maxval", 1.0, 0);
    status = swr_init(raw);
    if (status < 0) return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    return std::nullopt;
  }

  std::optional<MediaReaderError> convert(const AVFrame* frame) {
    if (frame && !resampler_) {
      if (auto error = setUp(frame)) return error;
    }
    const int inputFrames = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler_.get(), inputFrames);
    if (capacity < 0) return failure(MediaReaderError::Kind::decodeFailed, describe(capacity));
    if (capacity == 0) return std::nullopt;
    const size_t start = out_.samples.size();
    out_.samples.resize(start + static_cast<size_t>(capacity) * out_.channels);
    uint8_t* destination = reinterpret_cast<uint8_t*>(out_.samples.data() + start);
    const int converted = swr_convert(resampler_.get(), &destination, capacity,
                                      frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr, inputFrames);
    if (converted < 0) {
      out_.samples.resize(start);
      return failure(MediaReaderError::Kind::decodeFailed, describe(converted));
    }
    out_.samples.resize(start + static_cast<size_t>(converted) * out_.channels);
    return std::nullopt;
  }

  AVCodecContext* codec_;
  AudioOutputFormat format_;
  DecodedAudio& out_;
  std::unique_ptr<AVFrame, FrameDeleter> frame_{av_frame_alloc()};
  std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
};

class FfmpegMediaReader final : public MediaReader {
 public:
  Expected<DecodedAudio, MediaReaderError> readAudio(const QString& path, AudioOutputFormat format) const override {
    AVFormatContext* rawFormat = nullptr;
    const QByteArray localPath = path.toUtf8();
    int status = avformat_open_input(&rawFormat, localPath.constData(), nullptr, nullptr);
    if (status < 0) return unexpected(failure(MediaReaderError::Kind::cannotOpen, describe(status)));
    std::unique_ptr<AVFormatContext, FormatDeleter> container(rawFormat);
    status = avformat_find_stream_info(container.get(), nullptr);
    if (status < 0) return unexpected(failure(MediaReaderError::Kind::cannotOpen, describe(status)));

    const AVCodec* codec = nullptr;
    const int streamIndex = av_find_best_stream(container.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) return unexpected(failure(MediaReaderError::Kind::noAudio, describe(streamIndex)));
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
    if (!decoder) return unexpected(failure(MediaReaderError::Kind::decodeFailed, describe(AVERROR(ENOMEM))));
    status = avcodec_parameters_to_context(decoder.get(), container->streams[streamIndex]->codecpar);
    if (status >= 0) status = avcodec_open2(decoder.get(), codec, nullptr);
    if (status < 0) return unexpected(failure(MediaReaderError::Kind::noAudio, describe(status)));

    DecodedAudio audio;
    Decoder convert(decoder.get(), format, audio);
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    while ((status = av_read_frame(container.get(), packet.get())) >= 0) {
      std::optional<MediaReaderError> error;
      if (packet->stream_index == streamIndex) error = convert.feed(packet.get());
      av_packet_unref(packet.get());
      if (error) return unexpected(std::move(*error));
    }
    if (status != AVERROR_EOF) return unexpected(failure(MediaReaderError::Kind::decodeFailed, describe(status)));
    if (auto error = convert.feed(nullptr)) return unexpected(std::move(*error));
    if (auto error = convert.drainResampler()) return unexpected(std::move(*error));
    if (audio.channels == 0) {
      // No frame decoded at all: describe the stream as it is declared.
      const AVCodecParameters* parameters = container->streams[streamIndex]->codecpar;
      audio.sourceSampleRate = parameters->sample_rate;
      audio.sourceChannels = parameters->ch_layout.nb_channels;
      audio.sampleRate = format.sampleRate > 0 ? format.sampleRate : parameters->sample_rate;
      audio.channels = format.channels > 0 ? format.channels : parameters->ch_layout.nb_channels;
    }
    return audio;
  }
};

}  // namespace

std::shared_ptr<const MediaReader> systemMediaReader() {
  // The libraries' own console messages ("estimating duration from bitrate", ...) are not for
  // users; failures reach callers as errors instead.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
  static const std::shared_ptr<const MediaReader> shared = std::make_shared<FfmpegMediaReader>();
  return shared;
}

}  // namespace pellumar::platform
