#include "store/FolderLocks.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/platform/files/AppPaths.h"

namespace pellumar::TidewrightAudio::detail {

namespace folderlocks {

// How often a wait for another process's lock looks again (and at the cancellation).
constexpr auto pollInterval = std::chrono::milliseconds(20);

// Whether `fd` is still the file at `path`: a remove deletes the folder, lock file and all, and a
// waiter that then got the old file's lock holds nothing that anyone else sees.
bool stillNamed(int fd, const QByteArray& path) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

// The folder's lock file locked, -1 when the folder keeps none (see acquire), or nothing when
// cancelled first.
std::optional<int> lockOnDisk(const QString& folder, const std::stop_token& cancellation, bool create) {
  const QFileInfo info(folder);
  if (info.isSymLink() || (!create && !info.isDir())) return -1;
  std::mutex sleeper;
  std::condition_variable_any woken;
  while (true) {
    if (cancellation.stop_requested()) return std::nullopt;
    if (create && !platform::AppPaths::ensurePrivateDirectory(folder)) return -1;
    const QByteArray path = QFile::encodeName(folder + u'/' + QLatin1String(FolderLocks::lockFileName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        ::close(fd);
        return -1;
      }
      std::unique_lock lock(sleeper);
      woken.wait_for(lock, cancellation, pollInterval, [] { return false; });
      if (cancellation.stop_requested()) {
        ::close(fd);
        return std::nullopt;
      }
    }
    if (stillNamed(fd, path)) return fd;
    ::close(fd);
    if (!create && !QFileInfo(folder).isDir()) return -1;
  }
}

}  // namespace folderlocks

FolderLocks& FolderLocks::process() {
  // Never destroyed: a store's own threads (a download, the check of a folder found without its
  // marker) are not joined at exit, and one still waiting here would find a destroyed table.
  static FolderLocks* const locks = new FolderLocks;
  return *locks;
}

FolderLocks::Guard::~Guard() {
  if (lockFile_ >= 0) ::close(lockFile_);
  if (owner_) owner_->release(folder_);
}

std::optional<FolderLocks::Guard> FolderLocks::acquire(const QString& folder, std::stop_token cancellation, bool create) {
  {
    std::unique_lock lock(mutex_);
    if (!released_.wait(lock, cancellation, [&] { return !busy_.contains(folder); })) return std::nullopt;
    busy_.insert(folder);
  }
  const auto onDisk = folderlocks::lockOnDisk(folder, cancellation, create);
  if (!onDisk) {
    release(folder);
    return std::nullopt;
  }
  return Guard(*this, folder, *onDisk);
}

void FolderLocks::release(const QString& folder) {
  {
    std::lock_guard lock(mutex_);
    busy_.remove(folder);
  }
  released_.notify_all();
}

}  // namespace pellumar::TidewrightAudio::detail
