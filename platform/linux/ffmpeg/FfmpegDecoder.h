#pragma once

// The FFmpeg decoding shared by the whole-file reader and the streaming reader: errors, layout
// checks, owners of the library's objects, and the decoder that converts every frame into the
// wanted layout. Private to the FFmpeg backend.

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "ffmpeg/MediaCodecs.h"
#include "pellumar/platform/audio/MediaReader.h"

namespace pellumar::platform::ffmpeg {

inline QString describe(int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buffer, sizeof buffer);
  return QString::fromUtf8(buffer);
}

inline MediaReaderError failure(MediaReaderError::Kind kind, QString detail) { return {kind, std::move(detail)}; }

// FFmpeg opens a path as it is given: a FIFO would hold the open until a writer came, and a device
// (or a link to one) would be probed without end. Only a regular file is handed to it.
inline std::optional<MediaReaderError> refuseUnlessRegularFile(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    return failure(MediaReaderError::Kind::cannotOpen, QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (!S_ISREG(info.st_mode)) return failure(MediaReaderError::Kind::cannotOpen, QStringLiteral("the file is not a regular file"));
  return std::nullopt;
}

// No real recording is sampled outside this range; a header that claims otherwise is damaged or
// forged, and decoding it at face value can turn a small file into gigabytes of samples.
inline constexpr int lowestSampleRate = 1000;
inline constexpr int highestSampleRate = 768000;
inline constexpr int mostChannels = 64;
inline constexpr long long mostOutputSamples = mostDecodedSamples;

inline std::optional<MediaReaderError> checkLayout(int sampleRate, int channels) {
  if (sampleRate < lowestSampleRate || sampleRate > highestSampleRate) {
    return failure(MediaReaderError::Kind::noAudio, QStringLiteral("impossible sample rate of %1 Hz").arg(sampleRate));
  }
  if (channels < 1 || channels > mostChannels) {
    return failure(MediaReaderError::Kind::noAudio, QStringLiteral("impossible channel count of %1").arg(channels));
  }
  return std::nullopt;
}

// The input layout a frame declares, in a form the resampler accepts.
inline AVChannelLayout inputLayout(const AVFrame* frame, const AVCodecContext* codec) {
  AVChannelLayout input{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels <= 0) {
    av_channel_layout_default(&input, std::max(1, frame->ch_layout.nb_channels > 0 ? frame->ch_layout.nb_channels
                                                                                    : codec->ch_layout.nb_channels));
  } else {
    av_channel_layout_copy(&input, &frame->ch_layout);
  }
  return input;
}

struct FormatDeleter {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};

// Opens a recording to read: a local regular file in a container of the kinds Pellumar accepts,
// whatever its name says. Left to itself FFmpeg probes the contents for any of its formats, and a
// playlist or a list of files (named .mp3 as easily as .m3u8) has it open other files, or
// addresses on the network, in its place. So only the file protocol is allowed, for the file and
// anything it refers to, and only the containers of the accepted extensions (MPEG audio and ADTS,
// MPEG-4 and QuickTime, WAV, AIFF, FLAC) are probed. The path goes to the file protocol by name,
// so that "pipe:0" or "concat:a|b" is a file called that, never an instruction.
inline constexpr const char* recordingContainers = "mp3,aac,mov,wav,aiff,flac";

inline Expected<std::unique_ptr<AVFormatContext, FormatDeleter>, MediaReaderError> openRecording(const QString& path) {
  if (auto refused = refuseUnlessRegularFile(path)) return unexpected(std::move(*refused));
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", recordingContainers, 0);
  const QByteArray url = QByteArrayLiteral("file:") + QFile::encodeName(QFileInfo(path).absoluteFilePath());
  AVFormatContext* raw = nullptr;
  const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return unexpected(failure(MediaReaderError::Kind::cannotOpen, describe(opened)));
  std::unique_ptr<AVFormatContext, FormatDeleter> container(raw);
  const int found = avformat_find_stream_info(container.get(), nullptr);
  if (found < 0) return unexpected(failure(MediaReaderError::Kind::cannotOpen, describe(found)));
  return container;
}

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
  ~Decoder() { av_channel_layout_uninit(&inputLayout_); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Caps the output at what `seconds` of audio can hold in the output layout, with room for
  // an estimate that is somewhat short; `seconds` below zero leaves only the fixed cap.
  void limitTo(double seconds) {
    if (seconds < 0) return;
    const double allowed = (seconds * 1.25 + 30.0) * outputSamplesPerSecond();
    outputLimit_ = static_cast<long long>(std::min(allowed, static_cast<double>(mostOutputSamples)));
  }

  // Makes room for `seconds` of output and one second more (rounding, the resampler's tail), so
  // that the samples are not copied each time they outgrow their buffer, nor left with up to as
  // much unused room again: a recording decoded at once is then held once. Within the cap.
  void reserveFor(double seconds) {
    if (seconds < 0) return;
    const double wanted = std::min((seconds + 1.0) * outputSamplesPerSecond(), static_cast<double>(outputLimit_));
    out_.samples.reserve(static_cast<size_t>(wanted));
  }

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
  double outputSamplesPerSecond() const {
    const int rate = format_.sampleRate > 0 ? format_.sampleRate : codec_->sample_rate;
    const int channels = format_.channels > 0 ? format_.channels : codec_->ch_layout.nb_channels;
    return static_cast<double>(rate) * channels;
  }

  // (Re)builds the conversion for the layout of `frame`. The output layout is fixed by the first
  // frame; a stream that changes channels, rate or sample format midway (two files joined
  // byte-wise, a broadcast recording) keeps converting into it.
  std::optional<MediaReaderError> setUp(const AVFrame* frame) {
    AVChannelLayout input = inputLayout(frame, codec_);
    if (auto error = checkLayout(frame->sample_rate, input.nb_channels)) {
      av_channel_layout_uninit(&input);
      return error;
    }
    if (!resampler_) {
      out_.sourceSampleRate = frame->sample_rate;
      out_.sourceChannels = input.nb_channels;
      out_.sampleRate = format_.sampleRate > 0 ? format_.sampleRate : frame->sample_rate;
      out_.channels = format_.channels > 0 ? format_.channels : input.nb_channels;
    }
    AVChannelLayout output{};
    av_channel_layout_default(&output, out_.channels);
    SwrContext* raw = nullptr;
    int status = swr_alloc_set_opts2(&raw, &output, AV_SAMPLE_FMT_FLT, out_.sampleRate, &input,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&output);
    if (status < 0 || !raw) {
      av_channel_layout_uninit(&input);
      return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    }
    resampler_.reset(raw);
    av_channel_layout_uninit(&inputLayout_);
    inputLayout_ = input;
    inputRate_ = frame->sample_rate;
    inputFormat_ = frame->format;
    // Downmixing averages the channels instead of adding them at -3 dB each, so that a stereo
    // recording of one voice keeps its level and never clips.
    av_opt_set_double(raw, "rematrix_maxval", 1.0, 0);
    status = swr_init(raw);
    if (status < 0) return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    return std::nullopt;
  }

  bool layoutChanged(const AVFrame* frame) const {
    AVChannelLayout input = inputLayout(frame, codec_);
    const bool changed = frame->sample_rate != inputRate_ || frame->format != inputFormat_ ||
                         av_channel_layout_compare(&input, &inputLayout_) != 0;
    av_channel_layout_uninit(&input);
    return changed;
  }

  std::optional<MediaReaderError> convert(const AVFrame* frame) {
    if (frame && (!resampler_ || layoutChanged(frame))) {
      // What the old conversion still holds belongs before the new frame.
      if (resampler_) {
        if (auto error = convert(nullptr)) return error;
      }
      if (auto error = setUp(frame)) return error;
    }
    const int inputFrames = frame ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler_.get(), inputFrames);
    if (capacity < 0) return failure(MediaReaderError::Kind::decodeFailed, describe(capacity));
    if (capacity == 0) return std::nullopt;
    const size_t start = out_.samples.size();
    const long long wanted = static_cast<long long>(start) + static_cast<long long>(capacity) * out_.channels;
    if (wanted > outputLimit_) {
      return failure(MediaReaderError::Kind::decodeFailed,
                     QStringLiteral("the decoded audio would be far longer than the file declares"));
    }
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
  long long outputLimit_ = mostOutputSamples;
  std::unique_ptr<AVFrame, FrameDeleter> frame_{av_frame_alloc()};
  std::unique_ptr<SwrContext, ResamplerDeleter> resampler_;
  AVChannelLayout inputLayout_{};
  int inputRate_ = 0;
  int inputFormat_ = -1;
};

// How long the file says it is, in seconds, or -1 when it does not say (or only guesses from
// its bit rate, which is no bound at all).
inline double declaredSeconds(const AVFormatContext* container) {
  if (container->duration == AV_NOPTS_VALUE || container->duration <= 0) return -1;
  if (container->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return -1;
  return static_cast<double>(container->duration) / AV_TIME_BASE;
}

// The longest audio a file of this size can honestly hold: no speech codec goes below about
// 4 kbit/s, so 500 bytes carry at most a second.
inline double longestSecondsForSize(AVFormatContext* container) {
  const int64_t bytes = container->pb ? avio_size(container->pb) : -1;
  return bytes > 0 ? static_cast<double>(bytes) / 500.0 : -1;
}

// Silences the libraries' own console messages ("estimating duration from bitrate", ...): they are
// not for users, and failures reach callers as errors instead.
void quietLibraries();

}  // namespace pellumar::platform::ffmpeg
