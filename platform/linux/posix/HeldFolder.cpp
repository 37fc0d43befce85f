#include "pellumar/platform/files/HeldFolder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::platform {
namespace {

// A sweep can remove the new folder in the moment between making and holding it (it is not held
// yet); the name is then free again and is made once more.
constexpr int makingAttempts = 3;

FileSystemError cannotMake() {
  return FileSystemError{FileSystemError::Kind::writeFailed, QString::fromLocal8Bit(std::strerror(errno))};
}

int openFolder(const QByteArray& path) { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

}  // namespace

Expected<std::unique_ptr<HeldFolder>, FileSystemError> HeldFolder::make(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  for (int attempt = 0; attempt < makingAttempts; ++attempt) {
    // mkdir fails when the name exists; the mode is set outright, whatever the umask.
    if (::mkdir(native.constData(), 0700) != 0) return unexpected(cannotMake());
    const int hold = openFolder(native);
    if (hold < 0) return unexpected(cannotMake());
    struct stat opened {};
    if (::flock(hold, LOCK_EX | LOCK_NB) == 0 && ::fstat(hold, &opened) == 0 && opened.st_nlink > 0 &&
        ::fchmod(hold, S_IRWXU) == 0) {
      return std::unique_ptr<HeldFolder>(new HeldFolder(path, hold));
    }
    ::close(hold);
  }
  errno = EBUSY;
  return unexpected(cannotMake());
}

bool HeldFolder::removeIfUnheld(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  struct stat named {};
  if (::lstat(native.constData(), &named) != 0 || !S_ISDIR(named.st_mode) || named.st_uid != ::geteuid()) return false;
  const int hold = openFolder(native);
  if (hold < 0) return false;
  struct stat opened {};
  // Still the folder judged above, and held by no process while it goes.
  const bool removed = ::fstat(hold, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev &&
                       ::flock(hold, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively();
  ::close(hold);
  return removed;
}

HeldFolder::~HeldFolder() {
  QDir(path_).removeRecursively();
  // Let go only once it is gone, so a sweep never takes a live folder for a leftover.
  ::close(hold_);
}

}  // namespace pellumar::platform
