#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "pellumar/platform/files/AppPaths.h"

namespace pellumar {
namespace {

// A new folder is tried again under another name only when a sweep took it in the moment between
// making and locking it.
constexpr int creationAttempts = 3;

FileSystemError cannotMake(const QString& parent) {
  return FileSystemError{FileSystemError::Kind::writeFailed,
                         QStringLiteral("Pellumar could not make a folder for the recording's audio in %1: %2")
                             .arg(parent, QString::fromLocal8Bit(std::strerror(errno)))};
}

// The folder opened without following a link, or -1.
int openFolder(const QByteArray& path) { return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }

}  // namespace

Expected<std::unique_ptr<FileTranscriptionScratch>, FileSystemError> FileTranscriptionScratch::create(const QString& parent) {
  if (!QFileInfo::exists(parent)) {
    if (auto made = platform::AppPaths::ensurePrivateDirectory(parent); !made) return unexpected(made.error());
  }
  for (int attempt = 0; attempt < creationAttempts; ++attempt) {
    const QString path =
        QDir(parent).filePath(folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QByteArray native = QFile::encodeName(path);
    // mkdir fails when the name exists, so the folder is never one someone else made.
    if (::mkdir(native.constData(), 0700) != 0) return unexpected(cannotMake(parent));
    const int lock = openFolder(native);
    struct stat opened {};
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0 && ::fstat(lock, &opened) == 0 && opened.st_nlink > 0) {
      return std::unique_ptr<FileTranscriptionScratch>(new FileTranscriptionScratch(path, lock));
    }
    if (lock >= 0) ::close(lock);
  }
  return unexpected(cannotMake(parent));
}

FileTranscriptionScratch::~FileTranscriptionScratch() {
  reaper.removeAll();
  QDir(path).removeRecursively();
  // Unlocked only once it is gone: a sweep never takes a live folder for a left-over.
  ::close(lock_);
}

int FileTranscriptionScratch::sweepLeftovers(const QString& parent) {
  static const QRegularExpression scratchName(
      QStringLiteral("^pellumar-file-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
  int removed = 0;
  const QDir folder(parent);
  const auto names =
      folder.entryList({folderPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) {
    if (!scratchName.match(name).hasMatch()) continue;
    const QString path = folder.filePath(name);
    const QByteArray native = QFile::encodeName(path);
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0 || !S_ISDIR(named.st_mode) || named.st_uid != ::geteuid()) continue;
    const int lock = openFolder(native);
    if (lock < 0) continue;
    struct stat opened {};
    // Still the folder judged above, and held by no run.
    if (::fstat(lock, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev &&
        ::flock(lock, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively()) {
      ++removed;
    }
    ::close(lock);
  }
  return removed;
}

}  // namespace pellumar
