#include "pellumar/core/base/BoundedFileRead.h"

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/ByteCountText.h"

namespace pellumar {

namespace {

QString systemWords(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

Unexpected<FileSystemError> refusedForSize(qint64 maximumBytes) {
  return unexpected(FileSystemError{
      FileSystemError::Kind::invalidContent,
      QCoreApplication::translate("BoundedFileRead", "the file is larger than %1").arg(ByteCountText::file(maximumBytes))});
}

}  // namespace

Expected<QByteArray, FileSystemError> readBoundedRegularFile(const QString& path, qint64 maximumBytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int error = errno;
    return unexpected(FileSystemError{error == ENOENT ? FileSystemError::Kind::notFound : FileSystemError::Kind::readFailed,
                                      systemWords(error)});
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return unexpected(FileSystemError{FileSystemError::Kind::readFailed, systemWords(error)});
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return unexpected(FileSystemError{FileSystemError::Kind::wrongType,
                                      QCoreApplication::translate("BoundedFileRead", "the file is not a regular file")});
  }
  if (info.st_size > maximumBytes) {
    ::close(fd);
    return refusedForSize(maximumBytes);
  }
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(info.st_size));
  char chunk[64 * 1024];
  while (bytes.size() <= maximumBytes) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      return unexpected(FileSystemError{FileSystemError::Kind::readFailed, systemWords(error)});
    }
    if (count == 0) break;
    bytes.append(chunk, static_cast<qsizetype>(count));
  }
  ::close(fd);
  if (bytes.size() > maximumBytes) return refusedForSize(maximumBytes);
  return bytes;
}

}  // namespace pellumar
