#include "posix/WavSampleReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>

#include "ffmpeg/MediaCodecs.h"
#include "posix/WavFile.h"

namespace pellumar::platform {

namespace {

static_assert(std::endian::native == std::endian::little, "WAV samples are read in place as little-endian");

// How much FFmpeg looks at for an S/PDIF burst in 16-bit samples, and the burst's preamble as it
// lies in the file (Pa 0xF872, Pb 0x4E1F, each little-endian).
constexpr qint64 spdifProbeBytes = 1 << 16;
constexpr char spdifPreamble[] = {'\x72', '\xF8', '\x1F', '\x4E'};

// How many frames one read takes, so that 16-bit samples pass through a small buffer.
constexpr long long framesPerRead = 16384;

// The channel mask FFmpeg converts to without a remix: the default layout of that many channels.
std::uint32_t plainChannelMask(int channels) {
  if (channels == 1) return 0x4;  // front centre
  if (channels == 2) return 0x3;  // front left and right
  return 0;
}

bool readsAsFfmpegDoes(const WavFile::Layout& layout, AudioOutputFormat format) {
  if (layout.encoding != WavFile::Encoding::signed16 && layout.encoding != WavFile::Encoding::float32) return false;
  if (format.sampleRate > 0 && format.sampleRate != static_cast<int>(layout.sampleRate)) return false;
  if (format.channels > 0 && format.channels != layout.channels) return false;
  if (const auto& extensible = layout.extensible) {
    const int bits = layout.encoding == WavFile::Encoding::float32 ? 32 : 16;
    // FFmpeg reads the extensible fields only when the header says it carries them all.
    if (extensible->extraBytes < 22 || !extensible->standardSubFormat) return false;
    if (extensible->validBits != 0 && extensible->validBits != bits) return false;
    if (extensible->channelMask != 0 && extensible->channelMask != plainChannelMask(layout.channels)) return false;
  }
  return true;
}

// FFmpeg reads 16-bit PCM whose start holds a burst preamble as the compressed stream it wraps.
bool mayWrapSpdif(QFile& file, qint64 dataStart) {
  const QByteArray head = file.read(spdifProbeBytes);
  file.seek(dataStart);
  return head.contains(QByteArray::fromRawData(spdifPreamble, sizeof spdifPreamble));
}

// FFmpeg goes on through the chunks after a data chunk whose length fits the file, and a later
// data chunk takes the first one's place.
bool hasLaterDataChunk(QFile& file, qint64 next) {
  const qint64 size = file.size();
  while (true) {
    next += next & 1;
    if (next >= size || !file.seek(next)) return false;
    char header[8];
    if (file.read(header, sizeof header) != sizeof header) return false;
    if (std::memcmp(header, "data", 4) == 0) return true;
    next += 8 + qFromLittleEndian<quint32>(header + 4);
  }
}

}  // namespace

std::optional<Expected<std::unique_ptr<WavSampleReader>, MediaReaderError>> WavSampleReader::open(
    const QString& path, AudioOutputFormat format, Purpose purpose) {
  // Without waiting: a FIFO in a recording's place is judged (and passed on) at once instead of
  // holding the open for a writer. O_NONBLOCK changes nothing for the regular file that is read.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  // Said as FFmpeg says it, so that a missing recording reads the same either way.
  if (fd < 0) {
    return unexpected(MediaReaderError{MediaReaderError::Kind::cannotOpen, QString::fromLocal8Bit(std::strerror(errno))});
  }
  struct stat status {};
  auto file = std::make_unique<QFile>();
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
  const auto layout = WavFile::readLayout(*file);
  if (!layout || !readsAsFfmpegDoes(*layout, format)) return std::nullopt;

  const qint64 dataStart = file->pos();
  const qint64 fileSize = file->size();
  const qint64 frameBytes = layout->bytesPerFrame;
  const std::uint32_t declared = layout->declaredSampleBytes;
  const bool leftOpen = declared == 0 || declared == std::numeric_limits<std::uint32_t>::max();
  const bool honest = !leftOpen && dataStart + declared <= fileSize;
  // FFmpeg's length of any other file comes from its fact chunk or a guess from the byte rate,
  // neither of which is worth copying for a file a crash cut short.
  if (purpose == Purpose::stream && (!honest || declared < frameBytes)) return std::nullopt;
  if (honest && hasLaterDataChunk(*file, dataStart + declared)) return std::nullopt;
  if (!file->seek(dataStart)) return std::nullopt;
  if (layout->encoding == WavFile::Encoding::signed16 && mayWrapSpdif(*file, dataStart)) return std::nullopt;

  const qint64 dataEnd = leftOpen ? std::numeric_limits<qint64>::max() : dataStart + declared;
  const long long available = (std::min(dataEnd, fileSize) - dataStart) / frameBytes;
  if (available * layout->channels > mostDecodedSamples) return std::nullopt;
  return std::unique_ptr<WavSampleReader>(new WavSampleReader(
      std::move(file), static_cast<int>(layout->sampleRate), layout->channels,
      layout->encoding == WavFile::Encoding::float32, dataEnd, available, leftOpen ? 0 : declared / frameBytes));
}

WavSampleReader::WavSampleReader(std::unique_ptr<QFile> file, int sampleRate, int channels, bool floatSamples,
                                 qint64 dataEnd, long long availableFrames, long long declaredFrames)
    : file_(std::move(file)),
      sampleRate_(sampleRate),
      channels_(channels),
      floatSamples_(floatSamples),
      dataEnd_(dataEnd),
      availableFrames_(availableFrames),
      declaredFrames_(declaredFrames) {}

WavSampleReader::~WavSampleReader() = default;

std::optional<MediaReaderError> WavSampleReader::read(long long frames, std::vector<float>& out) {
  const qint64 frameBytes = static_cast<qint64>(channels_) * (floatSamples_ ? 4 : 2);
  while (frames > 0 && !ended_) {
    // A frame cut off by the end of the data or of the file is no frame, as in FFmpeg.
    qint64 wanted = std::min(std::min(frames, framesPerRead) * frameBytes, dataEnd_ - file_->pos());
    wanted -= wanted % frameBytes;
    if (wanted == 0) {
      ended_ = true;
      break;
    }
    const size_t start = out.size();
    qint64 got = 0;
    if (floatSamples_) {
      out.resize(start + static_cast<size_t>(wanted / 4));
      got = file_->read(reinterpret_cast<char*>(out.data() + start), wanted);
      out.resize(start + (got > 0 ? static_cast<size_t>((got - got % frameBytes) / 4) : 0));
    } else {
      std::vector<qint16> stored(static_cast<size_t>(wanted / 2));
      got = file_->read(reinterpret_cast<char*>(stored.data()), wanted);
      const size_t whole = got > 0 ? static_cast<size_t>((got - got % frameBytes) / 2) : 0;
      out.resize(start + whole);
      // libswresample's conversion of 16-bit samples, to the bit.
      std::transform(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(whole), out.begin() + static_cast<std::ptrdiff_t>(start),
                     [](qint16 sample) { return static_cast<float>(sample) * (1.0f / 32768.0f); });
    }
    if (got < 0) {
      out.resize(start);
      ended_ = true;
      return MediaReaderError{MediaReaderError::Kind::decodeFailed, file_->errorString()};
    }
    if (got < wanted) ended_ = true;
    frames -= got / frameBytes;
  }
  return std::nullopt;
}

}  // namespace pellumar::platform
