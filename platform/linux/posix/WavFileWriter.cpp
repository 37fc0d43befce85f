#include "pellumar/platform/audio/WavFile.h"

#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pellumar {

namespace {

constexpr int headerSize = 58;  // RIFF, fmt (18 bytes), fact and data chunk headers

void put16(char* at, std::uint16_t value) {
  at[0] = static_cast<char>(value & 0xff);
  at[1] = static_cast<char>(value >> 8);
}

void put32(char* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint32_t get32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(at[i]);
  return value;
}

std::uint16_t get16(const char* at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(at[0]) | (static_cast<std::uint8_t>(at[1]) << 8));
}

void header(char* out, int sampleRate, long long frames) {
  const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
  std::memcpy(out, "RIFF", 4);
  put32(out + 4, static_cast<std::uint32_t>(headerSize - 8) + dataBytes);
  std::memcpy(out + 8, "WAVEfmt ", 8);
  put32(out + 16, 18);
  put16(out + 20, 3);  // IEEE float
  put16(out + 22, 1);
  put32(out + 24, static_cast<std::uint32_t>(sampleRate));
  put32(out + 28, static_cast<std::uint32_t>(sampleRate * 4));
  put16(out + 32, 4);
  put16(out + 34, 32);
  put16(out + 36, 0);
  std::memcpy(out + 38, "fact", 4);
  put32(out + 42, 4);
  put32(out + 46, static_cast<std::uint32_t>(frames));
  std::memcpy(out + 50, "data", 4);
  put32(out + 54, dataBytes);
}

FileSystemError systemError(const QString& what, int error) {
  return {QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)))};
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

WavFileWriter::~WavFileWriter() { abandon(); }

Status<FileSystemError> WavFileWriter::open(const QString& path, int sampleRate) {
  abandon();
  path_ = path;
  sampleRate_ = sampleRate;
  frames_ = 0;
  temporaryPath_ = path + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  fd_ = ::open(QFile::encodeName(temporaryPath_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd_ < 0) return unexpected(systemError(QStringLiteral("Could not create %1").arg(path), errno));
  char bytes[headerSize];
  header(bytes, sampleRate, 0);
  if (!writeAll(fd_, bytes, headerSize)) {
    const int error = errno;
    abandon();
    return unexpected(systemError(QStringLiteral("Could not write %1").arg(path), error));
  }
  return Done{};
}

Status<FileSystemError> WavFileWriter::write(const float* samples, long long count) {
  if (fd_ < 0) return unexpected(FileSystemError{QStringLiteral("The recording file is not open.")});
  if (count <= 0) return Done{};
  // The sizes in the header are 32-bit.
  if ((frames_ + count) * 4 + headerSize > 0xffffffffLL) {
    return unexpected(FileSystemError{QStringLiteral("The recording is too long for a WAV file.")});
  }
  static_assert(sizeof(float) == 4);
  if (!writeAll(fd_, reinterpret_cast<const char*>(samples), static_cast<std::size_t>(count) * 4)) {
    return unexpected(systemError(QStringLiteral("Could not write %1").arg(path_), errno));
  }
  frames_ += count;
  return Done{};
}

Status<FileSystemError> WavFileWriter::finish() {
  if (fd_ < 0) return unexpected(FileSystemError{QStringLiteral("The recording file is not open.")});
  char bytes[headerSize];
  header(bytes, sampleRate_, frames_);
  const bool ok = ::pwrite(fd_, bytes, headerSize, 0) == headerSize && ::fsync(fd_) == 0;
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (!ok || ::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
    const int renameError = ok ? errno : error;
    ::unlink(QFile::encodeName(temporaryPath_).constData());
    temporaryPath_.clear();
    return unexpected(systemError(QStringLiteral("Could not save %1").arg(path_), renameError));
  }
  temporaryPath_.clear();
  return Done{};
}

void WavFileWriter::abandon() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporaryPath_.isEmpty()) {
    ::unlink(QFile::encodeName(temporaryPath_).constData());
    temporaryPath_.clear();
  }
}

Expected<WavFileContents, FileSystemError> readWavFile(const QString& path, bool withData) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return unexpected(FileSystemError{QStringLiteral("Could not open %1: %2").arg(path, file.errorString())});
  }
  const auto invalid = [&] { return unexpected(FileSystemError{QStringLiteral("%1 is not a WAV file.").arg(path)}); };
  const QByteArray riff = file.read(12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return invalid();
  WavFileContents contents;
  int bits = 0;
  int formatTag = 0;
  bool haveFormat = false;
  while (!file.atEnd()) {
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8) break;
    const std::uint32_t size = get32(chunk.constData() + 4);
    if (chunk.startsWith("fmt ")) {
      const QByteArray fmt = file.read(size);
      if (fmt.size() < 16) return invalid();
      formatTag = get16(fmt.constData());
      if (formatTag == 0xFFFE && fmt.size() >= 26) formatTag = get16(fmt.constData() + 24);
      contents.format.channels = get16(fmt.constData() + 2);
      contents.format.sampleRate = get32(fmt.constData() + 4);
      bits = get16(fmt.constData() + 14);
      haveFormat = true;
    } else if (chunk.startsWith("data")) {
      // A rate below 1 kHz or above 768 kHz is a damaged header, not a recording.
      if (!haveFormat || contents.format.channels <= 0 || contents.format.sampleRate < 1000 ||
          contents.format.sampleRate > 768000) {
        return invalid();
      }
      if (formatTag == 3 && bits == 32) {
        contents.format.sampleFormat = CaptureSampleFormat::float32;
      } else if (formatTag == 1 && bits == 16) {
        contents.format.sampleFormat = CaptureSampleFormat::int16;
      } else {
        return unexpected(FileSystemError{QStringLiteral("%1 holds an unsupported sample format.").arg(path)});
      }
      const qint64 available = std::min<qint64>(size, file.size() - file.pos());
      contents.frames = available / (contents.format.channels * bits / 8);
      if (withData) contents.data = file.read(contents.frames * contents.format.channels * bits / 8);
      return contents;
    } else {
      file.skip(size + (size & 1));
      continue;
    }
    if (size & 1) file.skip(1);
  }
  return invalid();
}

}  // namespace pellumar
