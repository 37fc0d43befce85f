#include "pellumar/core/base/FileDigest.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellumar::FileDigest {

namespace {

QString systemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileSystemError failure(const char* what, const QString& path, int error) {
  const auto kind = error == ENOENT ? FileSystemError::Kind::notFound : FileSystemError::Kind::readFailed;
  return FileSystemError{kind, QStringLiteral("%1 %2: %3").arg(QLatin1String(what), path, systemMessage(error))};
}

FileSystemError notRegular(const QString& path) {
  return FileSystemError{FileSystemError::Kind::wrongType, QStringLiteral("%1 is not a regular file.").arg(path)};
}

struct FileCloser {
  void operator()(int* fd) const {
    // Nothing was written, so a failure to close loses nothing.
    ::close(*fd);
    delete fd;
  }
};

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

}  // namespace

Expected<Attributes, FileSystemError> attributes(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    return unexpected(failure("Could not read the attributes of", path, errno));
  }
  return attributesOf(info);
}

Attributes attributesOf(const struct stat& info) {
  Attributes result;
  result.isRegularFile = S_ISREG(info.st_mode);
  result.sizeBytes = static_cast<qint64>(info.st_size);
  result.modifiedAtNanoseconds = static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  result.changedAtNanoseconds = static_cast<qint64>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
  result.inode = static_cast<quint64>(info.st_ino);
  result.device = static_cast<quint64>(info.st_dev);
  return result;
}

Expected<QString, FileSystemError> sha256Hex(const QString& path, qint64 bufferBytes) {
  const QByteArray native = QFile::encodeName(path);
  // Refuse a FIFO, a device or a folder before opening it: opening a FIFO blocks until a writer
  // appears, and a device may never end.
  auto before = attributes(path);
  if (!before) return unexpected(before.error());
  if (!before->isRegularFile) return unexpected(notRegular(path));

  // Non-blocking, in case the path was swapped for a FIFO after the check above; the descriptor is
  // checked again below, and the flag changes nothing for a regular file.
  const int raw = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (raw < 0) return unexpected(failure("Could not open", path, errno));
  const std::unique_ptr<int, FileCloser> fd(new int(raw));
  struct stat opened {};
  if (::fstat(raw, &opened) != 0) return unexpected(failure("Could not read the attributes of", path, errno));
  if (!S_ISREG(opened.st_mode)) return unexpected(notRegular(path));

  const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
    return unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not start a SHA-256 digest for %1.").arg(path)});
  }
  // One buffer for the whole file, so that memory stays flat however large the file is.
  std::vector<unsigned char> chunk(static_cast<size_t>(std::max<qint64>(1, bufferBytes)));
  for (;;) {
    const ssize_t count = ::read(raw, chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return unexpected(failure("Could not read", path, errno));
    }
    if (count == 0) break;
    if (EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(count)) != 1) {
      return unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not compute the SHA-256 digest of %1.").arg(path)});
    }
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1 || length != 32) {
    return unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("Could not compute the SHA-256 digest of %1.").arg(path)});
  }
  static constexpr char hex[] = "0123456789abcdef";
  QString text;
  text.reserve(64);
  for (unsigned int i = 0; i < length; ++i) {
    text += QLatin1Char(hex[digest[i] >> 4]);
    text += QLatin1Char(hex[digest[i] & 0x0f]);
  }
  return text;
}


}  // namespace pellumar::FileDigest
