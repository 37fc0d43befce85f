#include "pellumar/platform/files/FlockActivityMarkers.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

namespace pellumar::platform {

namespace {

// Creates the folder and its missing parents, each owner-only; folders that exist are left as
// they are.
bool createFolder(const QString& path) {
  const QStringList parts = QDir::cleanPath(QDir(path).absolutePath()).split(u'/', Qt::SkipEmptyParts);
  QString current;
  for (const QString& part : parts) {
    current += u'/' + part;
    const QByteArray native = QFile::encodeName(current);
    if (::mkdir(native.constData(), 0700) == 0) continue;
    if (errno != EEXIST) return false;
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

// Whether `path` (not followed if it is a link) still names the file open as `fd`.
bool isLockedFileAt(int fd, const QByteArray& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

// An open marker file under its exclusive lock; closing the descriptor drops the lock.
class LockedFile final : public ActivityMarkers::Hold {
 public:
  explicit LockedFile(int descriptor) : descriptor_(descriptor) {}
  ~LockedFile() override {
    ::flock(descriptor_, LOCK_UN);
    ::close(descriptor_);
  }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

 private:
  int descriptor_;
};

}  // namespace

qint64 FlockActivityMarkers::processIdentifier() const { return ::getpid(); }

std::unique_ptr<ActivityMarkers::Hold> FlockActivityMarkers::hold(const QString& folder, const QString& name) {
  if (!createFolder(folder)) return nullptr;
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
  // A launch that sweeps the markers of ended processes may lock this file for a moment, or remove
  // it between the open and the lock: both pass at once, and a later attempt gets the file. The
  // name is this process's own, so only a sweep can hold it; on a busy machine the sweeping thread
  // may be held off the processor for a few milliseconds with the lock taken, hence up to about
  // a tenth of a second of attempts.
  constexpr int attempts = 100;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK) return nullptr;
      ::usleep(1000);
      continue;
    }
    if (isLockedFileAt(fd, path)) return std::make_unique<LockedFile>(fd);
    ::close(fd);
  }
  return nullptr;
}

QStringList FlockActivityMarkers::names(const QString& folder) const {
  QStringList result;
  DIR* listing = ::opendir(QFile::encodeName(folder).constData());
  if (!listing) return result;
  while (const dirent* entry = ::readdir(listing)) {
    const QString name = QFile::decodeName(entry->d_name);
    if (name != QLatin1String(".") && name != QLatin1String("..")) result.append(name);
  }
  ::closedir(listing);
  return result;
}

bool FlockActivityMarkers::isHeld(const QString& folder, const QString& name) const {
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
  // Non-blocking open: something other than a regular file named like a marker (a FIFO) must
  // not stall the probe.
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool held = false;
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else {
    held = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return held;
}

bool FlockActivityMarkers::removeUnheld(const QString& folder, const QString& name) {
  const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
  const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // The exclusive lock is the proof that its holder is gone; a process that still dictates holds
  // it, whatever process identifier the name carries.
  const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                       isLockedFileAt(fd, path) && ::unlink(path.constData()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace pellumar::platform
