#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

// The file-system work behind the model checks, shared by the catalogue, the artifact verifier and
// the Parakeet runtime's manifest check.
struct stat;

namespace pellumar::FileDigest {

inline constexpr qint64 chunkBytes = 1024 * 1024;

struct Attributes {
  bool isRegularFile = false;
  qint64 sizeBytes = -1;
  std::optional<qint64> modifiedAtNanoseconds;
  // When the file's contents or attributes last changed in any way (a write, a rename, a restored
  // modification time): no one but the system sets it, so it tells a file a later run finds
  // apart from the one an earlier run hashed.
  std::optional<qint64> changedAtNanoseconds;
  std::optional<quint64> inode;
  std::optional<quint64> device;
};

// The attributes of what the path names (a symbolic link is followed). Reading them opens nothing.
Expected<Attributes, FileSystemError> attributes(const QString& path);
// The same attributes from what stat() or fstat() answered, for a file already open.
Attributes attributesOf(const struct stat& info);

// Lower-case hexadecimal SHA-256 of a regular file, streamed through one reused buffer of
// `bufferBytes` (at least one byte), so that memory stays flat whatever the file's size.
Expected<QString, FileSystemError> sha256Hex(const QString& path, qint64 bufferBytes = chunkBytes);


}  // namespace pellumar::FileDigest
