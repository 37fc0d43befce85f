/*
 * Opens a recording and hands out its audio track as interleaved float samples, a chunk at a time.
 * openAudioFileStream chooses the track, checks its layout, opens the codec and gives container
 * and codec to the stream object. From then on each read pulls packets through the shared Decoder,
 * which appends to decoded_, until enough samples are pending or the file ends. Failures come back
 * as MediaReaderError values.
 */
#include <new>

#include "ffmpeg/FfmpegDecoder.h"
#include "ffmpeg/FfmpegReaders.h"

namespace pellumar::platform {
namespace {

using namespace ffmpeg;

class FfmpegAudioFileStream final : public AudioFileStream {
 public:
  FfmpegAudioFileStream(std::unique_ptr<AVFormatContext, FormatDeleter> container,
                        std::unique_ptr<AVCodecContext, CodecDeleter> codec, int streamIndex, AudioOutputFormat format)
      : container_(std::move(container)),
        codec_(std::move(codec)),
        streamIndex_(streamIndex),
        decoder_(codec_.get(), format, decoded_) {
    const AVCodecParameters* parameters = container_->streams[streamIndex_]->codecpar;
    // Non-zero only for codecs with a fixed number of bits per sample; 0 turns the trimming in
    // decodeMore off.
    pcmBlock_ = av_get_bits_per_sample(parameters->codec_id) > 0 ? parameters->block_align : 0;
  }

  double durationSeconds() const override {
    // 0 stands for an unknown length. A length estimated from the bit rate is still returned here,
    // while durationIsDeclared answers false for it.
    if (container_->duration == AV_NOPTS_VALUE || container_->duration <= 0) return 0;
    return static_cast<double>(container_->duration) / AV_TIME_BASE;
  }

  bool durationIsDeclared() const override { return declaredSeconds(container_.get()) > 0; }

  // `maximumSamples` counts single floats, not frames across channels. A shorter chunk means the
  // track has ended, and an empty one that nothing is left. Samples decoded before an error stay
  // pending for a later call.
  Expected<std::vector<float>, MediaReaderError> read(size_t maximumSamples) override {
    // Running out of memory is one more way for a file to be unreadable, never a reason to abort.
    try {
      while (decoded_.samples.size() - consumed_ < maximumSamples && !ended_) {
        if (auto error = decodeMore()) return unexpected(std::move(*error));
      }
      const size_t available = std::min(maximumSamples, decoded_.samples.size() - consumed_);
      const auto first = decoded_.samples.begin() + static_cast<std::ptrdiff_t>(consumed_);
      std::vector<float> chunk(first, first + static_cast<std::ptrdiff_t>(available));
      consumed_ += available;
      // What was handed out goes once it outweighs what is left, so the pending samples stay
      // within a decoding step and a chunk.
      if (consumed_ > decoded_.samples.size() / 2) {
        // With 10000 samples held, a first read of 4096 erases nothing; the second brings
        // consumed_ to 8192, over 5000, and leaves 1808. Erasing also matters to the Decoder,
        // whose output cap is measured against the current size of this buffer.
        decoded_.samples.erase(decoded_.samples.begin(), decoded_.samples.begin() + static_cast<std::ptrdiff_t>(consumed_));
        consumed_ = 0;
      }
      return chunk;
    } catch (const std::bad_alloc&) {
      return unexpected(failure(MediaReaderError::Kind::decodeFailed, QStringLiteral("not enough memory to decode")));
    }
  }

 private:
  // One packet of the audio track, or the flush at the end of the file.
  std::optional<MediaReaderError> decodeMore() {
    const int status = av_read_frame(container_.get(), packet_.get());
    if (status == AVERROR_EOF) {
      // Set before flushing, so that a failed flush is not tried again by the next read.
      ended_ = true;
      // The codec goes first: its last frames pass through the resampler, whose tail can only be
      // drained after them.
      if (auto error = decoder_.feed(nullptr)) return error;
      return decoder_.drainResampler();
    }
    if (status < 0) {
      ended_ = true;
      return failure(MediaReaderError::Kind::decodeFailed, describe(status));
    }
    std::optional<MediaReaderError> error;
    if (packet_->stream_index == streamIndex_) {
      // A recording cut short ends inside a PCM frame; that partial frame would cost the packet.
      if (pcmBlock_ > 0) packet_->size -= packet_->size % pcmBlock_;
      // With 4-byte blocks, 1023 bytes are cut to 1020, and 3 bytes to none. An emptied packet is
      // not fed, as the codec would refuse it as invalid.
      if (packet_->size > 0) error = decoder_.feed(packet_.get());
    }
    // Reached for other tracks' packets and after errors too, since packet_ is reused for the next
    // read.
    av_packet_unref(packet_.get());
    return error;
  }

  std::unique_ptr<AVFormatContext, FormatDeleter> container_;
  std::unique_ptr<AVCodecContext, CodecDeleter> codec_;
  int streamIndex_;
  int pcmBlock_ = 0;
  // Declared before decoder_, which keeps a reference to it and a plain pointer to codec_'s
  // context; both must outlive it.
  DecodedAudio decoded_;
  Decoder decoder_;
  std::unique_ptr<AVPacket, PacketDeleter> packet_{av_packet_alloc()};
  // Index of the first sample in decoded_ not yet handed out; never beyond its size.
  size_t consumed_ = 0;
  bool ended_ = false;
};

bool hasVideo(const AVFormatContext* container) {
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    const AVStream* stream = container->streams[i];
    // Cover art is stored as a video stream with this flag, so a song with a picture does not
    // count as video.
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return true;
    }
  }
  return false;
}

}  // namespace

Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> ffmpeg::openAudioFileStream(const QString& path,
                                                                                         AudioOutputFormat format) {
  quietLibraries();
  auto opened = openRecording(path);
  if (!opened) return unexpected(std::move(opened.error()));
  std::unique_ptr<AVFormatContext, FormatDeleter> container = std::move(*opened);

  const AVCodec* codec = nullptr;
  const int streamIndex = av_find_best_stream(container.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  if (streamIndex < 0 || !codec) {
    const auto kind = hasVideo(container.get()) ? MediaReaderError::Kind::noAudio : MediaReaderError::Kind::cannotOpen;
    return unexpected(failure(kind, describe(streamIndex)));
  }
  const AVCodecParameters* parameters = container->streams[streamIndex]->codecpar;
  if (auto error = checkLayout(parameters->sample_rate, parameters->ch_layout.nb_channels)) {
    // Only the detail of checkLayout's error is kept; its noAudio kind becomes cannotOpen.
    return unexpected(failure(MediaReaderError::Kind::cannotOpen, error->detail));
  }
  std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
  if (!decoder) return unexpected(failure(MediaReaderError::Kind::decodeFailed, describe(AVERROR(ENOMEM))));
  int status = avcodec_parameters_to_context(decoder.get(), parameters);
  if (status >= 0) status = avcodec_open2(decoder.get(), codec, nullptr);
  if (status < 0) return unexpected(failure(MediaReaderError::Kind::cannotOpen, describe(status)));
  return std::unique_ptr<AudioFileStream>(
      std::make_unique<FfmpegAudioFileStream>(std::move(container), std::move(decoder), streamIndex, format));
}

}  // namespace pellumar::platform
