#include "pellumar/core/dictation/DictationActivity.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "pellumar/core/identity/RuntimeIdentity.h"

namespace pellumar {

namespace {

const char markerPrefix[] = "dictation-";
const char markerExtension[] = "lock";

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

bool isMarkerName(const QString& name) {
  const int dot = name.lastIndexOf(u'.');
  return name.startsWith(QLatin1String(markerPrefix)) && dot >= 0 && name.mid(dot + 1) == QLatin1String(markerExtension);
}

}  // namespace

DictationActivity::DictationActivity(QString directory) : directory_(std::move(directory)) {}

Expected<std::unique_ptr<DictationActivity>, FileSystemError> DictationActivity::create(
    const FileLocations& locations, const BundleIdentifierPolicy& policy) {
  auto root = RuntimeIdentity::applicationSupportRoot(locations, policy);
  if (!root) return unexpected(root.error());
  return std::make_unique<DictationActivity>(QDir(*root).filePath(QStringLiteral("Runtime")));
}

DictationActivity::~DictationActivity() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void DictationActivity::publish(bool active) {
  std::lock_guard guard(lock_);
  if (active) {
    if (descriptor_ >= 0) return;
    if (!createFolder(directory_)) return;
    const QString name = QLatin1String(markerPrefix) + QString::number(::getpid()) + u'.' + QLatin1String(markerExtension);
    const QByteArray path = QFile::encodeName(QDir(directory_).filePath(name));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return;
    }
    descriptor_ = fd;
    return;
  }
  if (descriptor_ < 0) return;
  ::flock(descriptor_, LOCK_UN);
  ::close(descriptor_);
  descriptor_ = -1;
}

bool DictationActivity::isActive() const {
  const QByteArray folder = QFile::encodeName(directory_);
  DIR* listing = ::opendir(folder.constData());
  if (!listing) return false;
  const int folderFd = ::dirfd(listing);
  bool active = false;
  while (!active) {
    const dirent* entry = ::readdir(listing);
    if (!entry) break;
    if (!isMarkerName(QFile::decodeName(entry->d_name))) continue;
    // Non-blocking open: something other than a regular file named like a marker (a FIFO) must
    // not stall the probe.
    const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
      ::flock(fd, LOCK_UN);
    } else if (errno == EWOULDBLOCK) {
      active = true;
    }
    ::close(fd);
  }
  ::closedir(listing);
  return active;
}

bool DictationActivity::isDictating(const DictationPhase& phase, bool isStartingRecording, bool isStoppingRecording) {
  if (isStartingRecording || isStoppingRecording) return true;
  switch (phase.kind) {
    case DictationPhase::Kind::listening:
    case DictationPhase::Kind::transcribing:
    case DictationPhase::Kind::reviewing:
    case DictationPhase::Kind::inserting:
      return true;
    case DictationPhase::Kind::idle:
    case DictationPhase::Kind::success:
    case DictationPhase::Kind::error:
      break;
  }
  return false;
}

}  // namespace pellumar
