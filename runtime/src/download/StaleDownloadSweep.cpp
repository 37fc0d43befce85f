/*
 * Deletes what interrupted downloads left in a folder and counts the files and bytes removed.
 * run() picks candidates by their exact name, and removeIfStale() then decides on the opened file,
 * so that a transfer still in progress keeps its file.
 */
#include "pellumar/runtime/download/StaleDownloadSweep.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/core/base/Log.h"
#include "pellumar/tidewright/store/ModelStore.h"

PELLUMAR_LOG_CATEGORY(sweepLog, "DownloadSweep")

namespace pellumar {

namespace {

// Removes the file when it is a left-over; answers the bytes freed, or -1 when it was kept.
qint64 removeIfStale(const QString& path, std::chrono::seconds quietTime) {
  const QByteArray native = QFile::encodeName(path);
  // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps the open from hanging on a named pipe
  // that has no writer.
  const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  // -1 stands for kept, because 0 is a valid answer: an empty left-over was removed.
  qint64 freed = -1;
  struct stat opened {};
  struct stat named {};
  const qint64 now = QDateTime::currentSecsSinceEpoch();
  // Only a regular file of this user qualifies, unmodified for the quiet time: with 3600 seconds,
  // one changed 3599 seconds ago stays. The lock attempt does not wait, so a file locked elsewhere
  // is kept. Our own lock lasts until close(), past the unlink.
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::getuid() &&
      now - static_cast<qint64>(opened.st_mtim.tv_sec) >= quietTime.count() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      // Still the file we judged, not one put in its place since.
      ::lstat(native.constData(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
      ::unlink(native.constData()) == 0) {
    freed = static_cast<qint64>(opened.st_size);
  }
  ::close(fd);
  return freed;
}

}  // namespace

QString StaleDownloadSweep::downloadsFolder() { return QDir::tempPath(); }

std::optional<QString> StaleDownloadSweep::packageDownloadsFolder(const FileLocations& locations) {
  auto root = TidewrightAudio::ModelStore::defaultRoot(locations);
  if (!root) return std::nullopt;
  return TidewrightAudio::ModelStore::transferFolder(*root);
}

StaleDownloadSweep StaleDownloadSweep::run(const QString& folder, std::chrono::seconds quietTime) {
  // The application's transfers ("Pellumar-<UUID>.part" / ".download") and the speech package
  // store's ("TidewrightAudio-<UUID>", no suffix).
  static const QRegularExpression leftOverName(
      QStringLiteral("^(Pellumar-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.(part|download)|"
                     "TidewrightAudio-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$"));
  StaleDownloadSweep sweep;
  const QDir directory(QDir::cleanPath(folder));
  for (const QString& name :
       directory.entryList({QStringLiteral("Pellumar-*"), QStringLiteral("TidewrightAudio-*")}, QDir::Files | QDir::System)) {
    // The wildcards above are only a coarse filter; a name without a full upper-case UUID is left
    // alone.
    if (!leftOverName.match(name).hasMatch()) continue;
    const qint64 freed = removeIfStale(directory.filePath(name), quietTime);
    if (freed < 0) continue;
    ++sweep.filesRemoved;
    sweep.bytesRemoved += freed;
  }
  if (sweep.filesRemoved > 0) {
    qCInfo(sweepLog, "Removed %d file(s) of unfinished downloads (%lld bytes) from %s", sweep.filesRemoved,
           static_cast<long long>(sweep.bytesRemoved), qUtf8Printable(directory.path()));
  }
  return sweep;
}

}  // namespace pellumar
