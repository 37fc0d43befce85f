#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// A file written beside its target and moved over it only once every byte reached the disk, so
// that a failed write keeps what was there. Writes go straight to the file: through Qt's buffer
// the last bytes are written inside the commit, where a disk that fills up is not noticed and the
// cut-off file would replace the old one. Failures carry the system's own words.
class AtomicFile {
 public:
  explicit AtomicFile(const QString& path);

  // Starts the new file; `permissions`, when given, are set on it before it is moved into place,
  // so that a private file is never readable by others, not even for a moment.
  Status<FileSystemError> open(std::optional<QFileDevice::Permissions> permissions = std::nullopt);
  // Writes all of `bytes` or says why not.
  Status<FileSystemError> append(QByteArrayView bytes);
  // Moves the new file over the old one. Without it (or after a failure) the old file stays.
  Status<FileSystemError> commit();

 private:
  Unexpected<FileSystemError> failed();

  QSaveFile file_;
  bool failed_ = false;
};

// Replaces the file at `path` with `bytes` as a whole, or keeps the old one and says why.
Status<FileSystemError> writeFileAtomically(const QString& path, QByteArrayView bytes,
                                            std::optional<QFileDevice::Permissions> permissions = std::nullopt);

}  // namespace pellumar
