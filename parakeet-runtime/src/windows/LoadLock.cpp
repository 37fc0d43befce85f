/*
 * Holds an exclusive flock on a file in the cache directory from construction to destruction,
 * waiting while another holder has it.
 */
#include "pellumar/parakeetruntime/windows/LoadLock.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pellumar::parakeetruntime {

LoadLock::LoadLock(const QString& cacheDirectory) {
  QDir().mkpath(cacheDirectory);
  const QByteArray path = QFile::encodeName(QDir(cacheDirectory).filePath(fileName));
  descriptor_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // A negative descriptor means no lock is held; the constructor reports nothing, and the
  // destructor then does nothing.
  if (descriptor_ < 0) return;
  int status = 0;
  do {
    status = ::flock(descriptor_, LOCK_EX);
  } while (status != 0 && errno == EINTR);
  if (status != 0) {
    ::close(descriptor_);
    descriptor_ = -1;
  }
}

LoadLock::~LoadLock() {
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
}

}  // namespace pellumar::parakeetruntime
