#include "posix/WavFile.h"

#include <QFile>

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

}  // namespace

Expected<WavFile, QString> WavFile::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return unexpected(QStringLiteral("The sound %1 could not be opened.").arg(path));
  if (file.size() > largestFile) return unexpected(QStringLiteral("The sound %1 is too large.").arg(path));
  auto parsed = parse(file.readAll());
  if (!parsed) return unexpected(QStringLiteral("The sound %1 could not be read: %2").arg(path, parsed.error()));
  return parsed;
}

Expected<WavFile, QString> WavFile::parse(const QByteArray& bytes) {
  const char* data = bytes.constData();
  const qsizetype size = bytes.size();
  if (size < 12 || bytes.left(4) != "RIFF" || bytes.mid(8, 4) != "WAVE") return unexpected(QStringLiteral("not a WAV file"));

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  qsizetype at = 12;
  while (at + 8 <= size) {
    const QByteArray id = bytes.mid(at, 4);
    const qsizetype length = le32(data + at + 4);
    const qsizetype body = at + 8;
    if (length > size - body) {
      // Some writers leave the data length open; take what is there.
      if (id != "data") return unexpected(QStringLiteral("truncated chunk"));
    }
    const qsizetype available = std::min(length, size - body);
    if (id == "fmt ") {
      if (available < 16) return unexpected(QStringLiteral("short format chunk"));
      format = le16(data + body);
      channels = le16(data + body + 2);
      rate = le32(data + body + 4);
      blockAlign = le16(data + body + 12);
      bits = le16(data + body + 14);
      if (format == 0xFFFE) {
        if (available < 40) return unexpected(QStringLiteral("short extensible format chunk"));
        format = le16(data + body + 24);  // the sub-format's first two bytes hold the plain tag
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return unexpected(QStringLiteral("samples before the format"));
      WavFile wav;
      if (format == 1 && bits == 8) wav.encoding = Encoding::unsigned8;
      else if (format == 1 && bits == 16) wav.encoding = Encoding::signed16;
      else if (format == 1 && bits == 24) wav.encoding = Encoding::signed24;
      else if (format == 1 && bits == 32) wav.encoding = Encoding::signed32;
      else if (format == 3 && bits == 32) wav.encoding = Encoding::float32;
      else return unexpected(QStringLiteral("unsupported sample format %1/%2 bit").arg(format).arg(bits));
      // No real sound is sampled below 1 kHz; such a header is damaged.
      if (channels == 0 || channels > 8 || rate < 1000 || rate > 384000 || blockAlign != channels * (bits / 8)) {
        return unexpected(QStringLiteral("inconsistent format"));
      }
      wav.channels = static_cast<std::uint8_t>(channels);
      wav.sampleRate = rate;
      wav.samples = bytes.mid(body, available - available % blockAlign);
      if (wav.samples.isEmpty()) return unexpected(QStringLiteral("no samples"));
      return wav;
    }
    at = body + length + (length & 1);
  }
  return unexpected(QStringLiteral("no samples"));
}

}  // namespace pellumar::platform
