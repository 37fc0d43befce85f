#include "flow/recovery/RetryWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pellumar::app {

namespace {

FileSystemError failure(FileSystemError::Kind kind, const QString& what) {
  return FileSystemError{kind, what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno))};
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
  const QString name = folderPrefix + recordID.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') +
                       QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  FileSystemError last{FileSystemError::Kind::writeFailed, QStringLiteral("No folder for the retry's audio")};
  for (const QString& parent : parentFolders()) {
    auto folder = platform::HeldFolder::make(parent + QLatin1Char('/') + name);
    if (!folder) {
      last = FileSystemError{FileSystemError::Kind::writeFailed,
                             QStringLiteral("Could not create a private folder in ") + parent + QStringLiteral(": ") +
                                 folder.error().message};
      continue;
    }
    return std::unique_ptr<RetryWorkspace>(new RetryWorkspace(std::move(*folder)));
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
      if (platform::HeldFolder::removeIfUnheld(folder.filePath(name))) ++removed;
    }
  }
  return removed;
}

QString RetryWorkspace::audioPath() const { return folderPath() + QLatin1Char('/') + audioFileName; }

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
