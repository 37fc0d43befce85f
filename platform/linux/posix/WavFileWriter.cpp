#include "pellumar/platform/audio/WavFile.h"

#include <QFile>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
  return {FileSystemError::Kind::writeFailed, QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)))};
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
  // The lock says "being written" for as long as the file is open: launch-time recovery repairs
  // only partial files whose lock it can take, so a live recording is never touched. Recovery may
  // take a file in the moment between its creation and our lock; then the name is no longer ours
  // and a fresh one is tried.
  for (int attempt = 0;; ++attempt) {
    temporaryPath_ = path + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray temporary = QFile::encodeName(temporaryPath_);
    fd_ = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      temporaryPath_.clear();
      return unexpected(systemError(QStringLiteral("Could not create %1").arg(path), errno));
    }
    struct stat opened {};
    struct stat named {};
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
    if (::fstat(fd_, &opened) == 0 && ::lstat(temporary.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev) {
      break;
    }
    ::close(fd_);
    fd_ = -1;
    temporaryPath_.clear();
    if (attempt == 2) return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("Could not create %1: it was taken away").arg(path)});
  }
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
  if (fd_ < 0) return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("The recording file is not open.")});
  if (count <= 0) return Done{};
  // The sizes in the header are 32-bit.
  if ((frames_ + count) * 4 + headerSize > 0xffffffffLL) {
    return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("The recording is too long for a WAV file.")});
  }
  static_assert(sizeof(float) == 4);
  if (!writeAll(fd_, reinterpret_cast<const char*>(samples), static_cast<std::size_t>(count) * 4)) {
    return unexpected(systemError(QStringLiteral("Could not write %1").arg(path_), errno));
  }
  frames_ += count;
  return Done{};
}

Status<FileSystemError> WavFileWriter::finish() { return complete(true); }

Status<FileSystemError> WavFileWriter::finishScratch() { return complete(false); }

Status<FileSystemError> WavFileWriter::complete(bool synced) {
  if (fd_ < 0) return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, QStringLiteral("The recording file is not open.")});
  char bytes[headerSize];
  header(bytes, sampleRate_, frames_);
  const bool ok = ::pwrite(fd_, bytes, headerSize, 0) == headerSize && (!synced || ::fsync(fd_) == 0);
  int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (ok && ::rename(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) == 0) {
    temporaryPath_.clear();
    return Done{};
  }
  if (ok) error = errno;
  // What was recorded is kept: the partial file holds every frame written, and the launch's
  // recovery of partial recordings makes it the playable file at the recording's place.
  const QString kept = temporaryPath_;
  temporaryPath_.clear();
  return unexpected(systemError(QStringLiteral("Could not save %1 (the audio is kept in %2)").arg(path_, kept), error));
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

}  // namespace pellumar
