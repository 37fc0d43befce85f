/*
 * Implements the link tool's file-system steps directly on POSIX calls, with paths converted
 * through QFile's file-name encoding. Queries turn a failed call into false or nothing, while the
 * changing steps return an error text and use an empty optional for success.
 */
#include "flow/commandline/ToolLinkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pellumar::app {
namespace {

// Reads errno, so it must run before another call can overwrite it.
QString systemError(const QString& path) {
  return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
}

QByteArray native(const QString& path) { return QFile::encodeName(path); }

}  // namespace

std::optional<QString> ToolLinkFiles::linkDestination(const QString& path) const {
  const QByteArray name = native(path);
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return std::nullopt;
  // The extra byte tells a full read from a cut one: an 11-byte destination gets 12 bytes, and a
  // length of 11 proves it fitted. A reported size of 0 starts with 256.
  std::vector<char> buffer(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
  for (;;) {
    const ssize_t length = ::readlink(name.constData(), buffer.data(), buffer.size());
    if (length < 0) return std::nullopt;
    // Grown while it was read: read again into more room.
    if (static_cast<size_t>(length) < buffer.size()) return QFile::decodeName(QByteArray(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

bool ToolLinkFiles::exists(const QString& path) const {
  struct stat info {};
  return ::stat(native(path).constData(), &info) == 0;
}

bool ToolLinkFiles::isExecutable(const QString& path) const {
  struct stat info {};
  const QByteArray name = native(path);
  // Folders usually pass X_OK too, hence the regular-file test.
  return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::access(name.constData(), X_OK) == 0;
}

bool ToolLinkFiles::isSameFile(const QString& path, const QString& other) const {
  struct stat first {};
  struct stat second {};
  // Two missing paths are not the same file, since both stat calls must succeed.
  return ::stat(native(path).constData(), &first) == 0 && ::stat(native(other).constData(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool ToolLinkFiles::isWritableDirectory(const QString& path) const {
  struct stat info {};
  const QByteArray name = native(path);
  return ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(name.constData(), W_OK | X_OK) == 0;
}

std::optional<QString> ToolLinkFiles::makePath(const QString& folder) {
  std::error_code error;
  // An existing folder makes this return false without an error, so only the error code is tested.
  std::filesystem::create_directories(std::filesystem::path(native(folder).toStdString()), error);
  if (error) return QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(error.message().c_str()));
  return std::nullopt;
}

std::optional<QString> ToolLinkFiles::remove(const QString& path) {
  if (::unlink(native(path).constData()) != 0) return systemError(path);
  return std::nullopt;
}

std::optional<QString> ToolLinkFiles::createSymlink(const QString& destination, const QString& path) {
  // Fails when something is already at `path`; replacing goes through rename.
  if (::symlink(native(destination).constData(), native(path).constData()) != 0) return systemError(path);
  return std::nullopt;
}

std::optional<QString> ToolLinkFiles::rename(const QString& from, const QString& to) {
  if (::rename(native(from).constData(), native(to).constData()) != 0) return systemError(to);
  return std::nullopt;
}

}  // namespace pellumar::app
