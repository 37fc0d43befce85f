/*
 * Reads a whole file into memory, refusing anything that is not a regular file or is larger than a
 * limit. Opening, checking and reading share one descriptor, and the size is checked both before
 * and after reading.
 */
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

Expected<OpenRegularFile, FileSystemError> openRegularFile(const QString& path) {
  // O_NONBLOCK keeps a pipe without a writer from blocking the open before its type is checked,
  // and O_NOCTTY keeps a terminal from becoming the controlling one.
  FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.get() < 0) {
    // errno is copied at once because later calls may overwrite it.
    const int error = errno;
    return unexpected(FileSystemError{error == ENOENT ? FileSystemError::Kind::notFound : FileSystemError::Kind::readFailed,
                                      systemWords(error)});
  }
  struct stat info {};
  // Asking the descriptor instead of the path means the file checked is the file read, even if the
  // path is replaced meanwhile.
  if (::fstat(file.get(), &info) != 0) return unexpected(FileSystemError{FileSystemError::Kind::readFailed, systemWords(errno)});
  if (!S_ISREG(info.st_mode)) {
    return unexpected(FileSystemError{FileSystemError::Kind::wrongType,
                                      QCoreApplication::translate("BoundedFileRead", "the file is not a regular file")});
  }
  return OpenRegularFile{std::move(file), static_cast<qint64>(info.st_size)};
}

Expected<QByteArray, FileSystemError> readBoundedRegularFile(const QString& path, qint64 maximumBytes) {
  auto opened = openRegularFile(path);
  if (!opened) return unexpected(opened.error());
  if (opened->sizeBytes > maximumBytes) return refusedForSize(maximumBytes);
  const int fd = opened->descriptor.get();
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(opened->sizeBytes));
  char chunk[64 * 1024];
  // The loop may go past the limit by up to one chunk, which reveals a file that grew: with a
  // limit of 100, a file of 80 bytes that grows to 150 is refused below.
  while (bytes.size() <= maximumBytes) {
    const ssize_t count = ::read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is tried again.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return unexpected(FileSystemError{FileSystemError::Kind::readFailed, systemWords(errno)});
    if (count == 0) break;
    bytes.append(chunk, static_cast<qsizetype>(count));
  }
  if (bytes.size() > maximumBytes) return refusedForSize(maximumBytes);
  return bytes;
}

}  // namespace pellumar
