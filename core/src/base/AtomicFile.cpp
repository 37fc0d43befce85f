#include "pellumar/core/base/AtomicFile.h"

namespace pellumar {

AtomicFile::AtomicFile(const QString& path) : file_(path) {}

Status<FileSystemError> AtomicFile::open(std::optional<QFileDevice::Permissions> permissions) {
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return failed();
  if (permissions && !file_.setPermissions(*permissions)) return failed();
  return Done{};
}

Status<FileSystemError> AtomicFile::append(QByteArrayView bytes) {
  while (!failed_ && !bytes.isEmpty()) {
    // A short write (the disk filled up part-way) is written on: the next write fails with the
    // system's reason, which is what the user is told.
    const qint64 written = file_.write(bytes.data(), bytes.size());
    if (written <= 0) return failed();
    bytes = bytes.sliced(written);
  }
  if (failed_) return failed();
  return Done{};
}

Status<FileSystemError> AtomicFile::commit() {
  // A failed append leaves the file unfinished: it must never replace the old one.
  if (failed_ || !file_.commit()) return failed();
  return Done{};
}

Unexpected<FileSystemError> AtomicFile::failed() {
  failed_ = true;
  return unexpected(FileSystemError{FileSystemError::Kind::writeFailed, file_.errorString()});
}

Status<FileSystemError> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                            std::optional<QFileDevice::Permissions> permissions) {
  AtomicFile file(path);
  if (auto opened = file.open(permissions); !opened) return opened;
  if (auto written = file.append(bytes); !written) return written;
  return file.commit();
}

}  // namespace pellumar
