#pragma once

#include <QByteArray>
#include <cerrno>
#include <unistd.h>

namespace pellumar::platform::clipboard {

// Writes the whole of `bytes` into the pipe a reader of a copy waits on, through interruptions
// and partial writes, and stops at the first real failure (the reader went away); the caller
// closes the pipe, which tells the reader the copy is whole.
inline void writeWholeCopy(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += wrote;
  }
}

}  // namespace pellumar::platform::clipboard
