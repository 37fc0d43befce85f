#include "posix/WavFile.h"

#include <QBuffer>
#include <QFile>

#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/platform/audio/WavFile.h"

namespace pellumar::platform {

namespace {

// Short sounds only: a cue is a second or two, so anything this large is no cue.
constexpr qint64 largestFile = 16 * 1024 * 1024;

std::uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

std::uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(u[0] | u[1] << 8);
}

Unexpected<WavFile::HeaderError> fault(const QString& detail) { return unexpected(WavFile::HeaderError{detail}); }

}  // namespace

Expected<WavFile::Layout, WavFile::HeaderError> WavFile::readLayout(QIODevice& device) {
  const QByteArray riff = device.read(12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return fault(QStringLiteral("not a WAV file"));

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  std::optional<Layout::Extensible> extensible;
  while (true) {
    const QByteArray chunk = device.read(8);
    if (chunk.size() < 8) return fault(QStringLiteral("no samples"));
    const QByteArray id = chunk.left(4);
    const qint64 length = le32(chunk.constData() + 4);
    const qint64 remaining = device.size() - device.pos();
    // Some writers leave the data length open; take what is there.
    if (length > remaining && id != "data") return fault(QStringLiteral("truncated chunk"));
    const qint64 available = std::min(length, remaining);
    if (id == "fmt " && haveFormat) {
      // The first format chunk is the file's, as every other reader takes it.
      device.skip(length + (length & 1));
    } else if (id == "fmt ") {
      const QByteArray body = device.read(available);
      if (body.size() < 16) return fault(QStringLiteral("short format chunk"));
      const char* data = body.constData();
      format = le16(data);
      channels = le16(data + 2);
      rate = le32(data + 4);
      blockAlign = le16(data + 12);
      bits = le16(data + 14);
      if (format == 0xFFFE) {
        if (body.size() < 40) return fault(QStringLiteral("short extensible format chunk"));
        format = le16(data + 24);  // the sub-format's first two bytes hold the plain tag
        // The rest of the sub-format GUID: xxxxxxxx-0000-0010-8000-00AA00389B71.
        static const QByteArray standardTail = QByteArray::fromHex("000000001000800000aa00389b71");
        extensible = Layout::Extensible{le16(data + 16), le16(data + 18), le32(data + 20),
                                        body.mid(26, 14) == standardTail};
      }
      haveFormat = true;
      if (length & 1) device.skip(1);
    } else if (id == "data") {
      if (!haveFormat) return fault(QStringLiteral("samples before the format"));
      Layout layout;
      if (format == 1 && bits == 8) layout.encoding = Encoding::unsigned8;
      else if (format == 1 && bits == 16) layout.encoding = Encoding::signed16;
      else if (format == 1 && bits == 24) layout.encoding = Encoding::signed24;
      else if (format == 1 && bits == 32) layout.encoding = Encoding::signed32;
      else if (format == 3 && bits == 32) layout.encoding = Encoding::float32;
      else {
        return unexpected(HeaderError{QStringLiteral("unsupported sample format %1/%2 bit").arg(format).arg(bits), true});
      }
      // No real sound is sampled below 1 kHz; such a header is damaged, and believing it would make
      // a small file last for days.
      if (channels == 0 || channels > 8 || rate < 1000 || rate > 384000 || blockAlign != channels * (bits / 8)) {
        return fault(QStringLiteral("inconsistent format"));
      }
      layout.channels = static_cast<std::uint8_t>(channels);
      layout.sampleRate = rate;
      layout.bytesPerFrame = blockAlign;
      layout.sampleBytes = available - available % blockAlign;
      layout.declaredSampleBytes = static_cast<std::uint32_t>(length);
      layout.extensible = extensible;
      return layout;
    } else {
      device.skip(length + (length & 1));
    }
  }
}

Expected<WavFile, QString> WavFile::read(const QString& path) {
  // A sound theme may point anywhere: as the recordings' reader does, only a regular file is read,
  // so that a FIFO never keeps the read waiting and a device such as /dev/zero never fills the
  // memory, and it is judged by its size before it is read whole.
  const auto bytes = readBoundedRegularFile(path, largestFile);
  if (!bytes) {
    switch (bytes.error().kind) {
      case FileSystemError::Kind::invalidContent:
        return unexpected(QStringLiteral("The sound %1 is too large.").arg(path));
      case FileSystemError::Kind::wrongType:
        return unexpected(QStringLiteral("The sound %1 could not be read: %2.").arg(path, bytes.error().message));
      default:
        return unexpected(QStringLiteral("The sound %1 could not be opened: %2.").arg(path, bytes.error().message));
    }
  }
  auto parsed = parse(*bytes);
  if (!parsed) return unexpected(QStringLiteral("The sound %1 could not be read: %2").arg(path, parsed.error()));
  return parsed;
}

Expected<WavFile, QString> WavFile::parse(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const auto layout = readLayout(buffer);
  if (!layout) return unexpected(layout.error().detail);
  WavFile wav;
  wav.encoding = layout->encoding;
  wav.sampleRate = layout->sampleRate;
  wav.channels = layout->channels;
  wav.samples = buffer.read(layout->sampleBytes);
  // A sound with nothing to play is a broken sound.
  if (wav.samples.isEmpty()) return unexpected(QStringLiteral("no samples"));
  return wav;
}

}  // namespace pellumar::platform

namespace pellumar {

Expected<WavFileContents, FileSystemError> readWavFile(const QString& path, bool withData) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not open %1: %2").arg(path, file.errorString())});
  }
  using platform::WavFile;
  const auto layout = WavFile::readLayout(file);
  const auto unsupported = [&] {
    return unexpected(FileSystemError{FileSystemError::Kind::invalidContent, QStringLiteral("%1 holds an unsupported sample format.").arg(path)});
  };
  if (!layout) {
    if (layout.error().unsupportedFormat) return unsupported();
    return unexpected(FileSystemError{FileSystemError::Kind::invalidContent, QStringLiteral("%1 is not a WAV file.").arg(path)});
  }
  // Recordings and what is fed to a capture device are 16-bit or float samples only.
  WavFileContents contents;
  switch (layout->encoding) {
    case WavFile::Encoding::signed16:
      contents.format.sampleFormat = CaptureSampleFormat::int16;
      break;
    case WavFile::Encoding::float32:
      contents.format.sampleFormat = CaptureSampleFormat::float32;
      break;
    default:
      return unsupported();
  }
  contents.format.channels = layout->channels;
  contents.format.sampleRate = layout->sampleRate;
  contents.frames = layout->sampleBytes / layout->bytesPerFrame;
  if (withData) contents.data = file.read(layout->sampleBytes);
  return contents;
}

}  // namespace pellumar
