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
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) return nullptr;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<LockedFile>(fd);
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

}  // namespace pellumar::platform
