/*
 * Replaces a file as a whole: the bytes go into a new file in the same folder, are synced and
 * closed, and a rename then gives them the final name. Until that rename an existing file keeps
 * its old content, and a failure after the new file was made removes it again. The folder is
 * opened once, and creating, renaming and removing all go through that descriptor, so they stay in
 * one folder even if its path changes meanwhile.
 */
#include "pellumar/core/base/FolderFileReplace.h"

#include "pellumar/core/base/FileDescriptor.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pellumar {

namespace folderfilereplace {

Unexpected<FileSystemError> failed(const char* what, const QString& path, int error) {
  return unexpected(FileSystemError{FileSystemError::Kind::writeFailed,
                                    QStringLiteral("Could not %1 %2: %3")
                                        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(error)))});
}

bool writeAll(int fd, QByteArrayView bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
    if (count < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than asked: if 4 of 10 go through, the next call starts at byte
    // 4 with 6 left. Empty input skips the loop and succeeds.
    if (count <= 0) return false;
    done += count;
  }
  return true;
}

}  // namespace folderfilereplace

Status<FileSystemError> replaceFileInFolder(const QString& folder, const QString& name, QByteArrayView bytes,
                                            NewFileAccess access) {
  using namespace folderfilereplace;
  // A slash or dot name would lead away from an entry of this folder, and a null character would
  // cut the name short in the system calls.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/') ||
      name.contains(QChar(0))) {
    return unexpected(FileSystemError{FileSystemError::Kind::invalidContent,
                                      QStringLiteral("%1 is not a plain file name inside its folder").arg(name)});
  }
  const QString target = folder + u'/' + name;
  const FileDescriptor directory(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() < 0) return failed("open the folder of", target, errno);
  const QByteArray finalName = QFile::encodeName(name);
  const QByteArray temporary =
      "." + finalName + "." + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".new";
  // O_EXCL and O_NOFOLLOW: the new file is ours, made here, whatever else appears under its name.
  FileDescriptor file(::openat(directory.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             access == NewFileAccess::ownerOnly ? 0600 : 0644));
  if (file.get() < 0) return failed("create a new file for", target, errno);
  // The error number arrives as an argument, read before unlinkat can overwrite errno.
  const auto discard = [&](const char* what, int error) {
    ::unlinkat(directory.get(), temporary.constData(), 0);
    return failed(what, target, error);
  };
  if (!writeAll(file.get(), bytes)) return discard("write", errno);
  // Synced before the rename, or a crash could leave the final name on incomplete content.
  if (::fsync(file.get()) != 0) return discard("write", errno);
  // Closed by hand because close can still report a write error, which must stop the rename.
  if (::close(file.release()) != 0) return discard("write", errno);
  // A rename replaces the entry itself: a link there is removed, its target left alone.
  if (::renameat(directory.get(), temporary.constData(), directory.get(), finalName.constData()) != 0) {
    return discard("replace", errno);
  }
  ::fsync(directory.get());
  return Done{};
}

}  // namespace pellumar
