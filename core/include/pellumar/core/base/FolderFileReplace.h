#pragma once

#include <QByteArrayView>
#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// Writes a file a program derives into a folder it owns, such as a model folder's configuration:
// the bytes go to a new file made in that folder (never through a name that is already there),
// reach the disk, and the new file is then moved over `name`. Whatever had the name, a link to a
// user's file included, is replaced rather than written through, so nothing outside the folder is
// ever written. `name` must be a plain name: empty, ".", ".." or a name with "/" is refused with
// `invalidContent`; other failures carry the system's words as `writeFailed`, and leave the old
// entry as it was.
//
// The new file is readable by others (within the umask) unless `access` is `ownerOnly`, which makes
// it 0600 from the moment it exists.
enum class NewFileAccess { readableByOthers, ownerOnly };
Status<FileSystemError> replaceFileInFolder(const QString& folder, const QString& name, QByteArrayView bytes,
                                            NewFileAccess access = NewFileAccess::readableByOthers);

}  // namespace pellumar
