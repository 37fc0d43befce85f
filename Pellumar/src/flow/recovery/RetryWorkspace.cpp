#include "flow/recovery/RetryWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::app {

namespace {

FileSystemError failure(FileSystemError::Kind kind, const QString& what) {
  return FileSystemError{kind, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
}

bool isOwnPrivateFolder(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

}  // namespace

QStringList RetryWorkspace::parentFolders() {
  QStringList folders;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) folders << QDir(runtime).absolutePath();
  const QString temporary = QDir(QDir::tempPath()).absolutePath();
  if (!folders.contains(temporary)) folders << temporary;
  return folders;
}

Expected<std::unique_ptr<RetryWorkspace>, FileSystemError> RetryWorkspace::create(const QUuid& recordID) {
  const QString name = folderPrefix + recordID.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral("-XXXXXX");
  FileSystemError last{FileSystemError::Kind::writeFailed, QStringLiteral("No folder for the retry's audio")};
  for (const QString& parent : parentFolders()) {
    QByteArray pattern = QFile::encodeName(parent + QLatin1Char('/') + name);
    // mkdtemp makes a new folder with mode 0700 and never reuses an existing one.
    if (::mkdtemp(pattern.data()) == nullptr) {
      last = failure(FileSystemError::Kind::writeFailed, QStringLiteral("Could not create a private folder in ") + parent);
      continue;
    }
    return std::unique_ptr<RetryWorkspace>(new RetryWorkspace(QFile::decodeName(pattern)));
  }
  return unexpected(last);
}

int RetryWorkspace::sweepLeftovers() {
  int removed = 0;
  for (const QString& parent : parentFolders()) {
    const QDir folder(parent);
    const auto names = folder.entryList({folderPrefix + QLatin1Char('*')},
                                        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
      const QString path = folder.filePath(name);
      if (!isOwnPrivateFolder(path)) continue;
      if (QDir(path).removeRecursively()) ++removed;
    }
  }
  return removed;
}

RetryWorkspace::~RetryWorkspace() { QDir(folderPath_).removeRecursively(); }

QString RetryWorkspace::audioPath() const { return folderPath_ + QLatin1Char('/') + audioFileName; }

Status<FileSystemError> RetryWorkspace::writeAudio(const QByteArray& data) {
  const QByteArray path = QFile::encodeName(audioPath());
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return unexpected(failure(FileSystemError::Kind::writeFailed, QStringLiteral("Could not create the retry's audio file")));
  // The process umask can only take bits away; set the mode outright so the file is 0600 whatever it is.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  qsizetype written = 0;
  while (ok && written < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else written += n;
  }
  FileSystemError error{};
  if (!ok) error = failure(FileSystemError::Kind::writeFailed, QStringLiteral("Could not write the retry's audio file"));
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = failure(FileSystemError::Kind::writeFailed, QStringLiteral("Could not write the retry's audio file"));
  }
  if (!ok) {
    ::unlink(path.constData());
    return unexpected(error);
  }
  return Done{};
}

}  // namespace pellumar::app
