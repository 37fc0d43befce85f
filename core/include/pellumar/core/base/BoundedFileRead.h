#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileDescriptor.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// Reads a whole file that a user may have pointed at anything: only a regular file of at most
// `maximumBytes` is read. The open descriptor is judged before a byte is read, so a link to a
// device is refused like the device, and the open does not wait, so a FIFO with no writer is
// refused at once instead of blocking. At most one byte past the bound is ever read, in case the
// file grows meanwhile.
//
// Fails with `notFound` (the system's words) for a name that is not there, `wrongType` for
// anything but a regular file, `invalidContent` for a file over the bound and `readFailed` (the
// system's words) for any other failure. Each message is a clause ("the file is not a regular
// file") for the caller's sentence.
Expected<QByteArray, FileSystemError> readBoundedRegularFile(const QString& path, qint64 maximumBytes);

// A file opened for reading as readBoundedRegularFile opens it, for a caller that reads it its own
// way (mapped, in pieces, a few bytes): the open does not wait, and the descriptor is judged
// before a byte is read. The same failures but the one for size.
struct OpenRegularFile {
  FileDescriptor descriptor;
  // The size when it was opened.
  qint64 sizeBytes = 0;
};
Expected<OpenRegularFile, FileSystemError> openRegularFile(const QString& path);

}  // namespace pellumar
