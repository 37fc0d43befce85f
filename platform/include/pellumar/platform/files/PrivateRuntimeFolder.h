#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::platform::PrivateRuntimeFolder {

// Whether the path is a folder that only this user can reach: a real folder (a symbolic link is
// refused, whatever it points to), owned by this uid, with mode 0700. Nothing is changed: a folder
// someone else made or opened up is not ours to take over.
Status<FileSystemError> check(const QString& path);

// A folder for sockets and other run-time files that no other user can see or plant: the
// desktop's $XDG_RUNTIME_DIR when it passes check(), else <temporaryFolder>/pellumar-<uid>,
// created 0700 when missing and checked like any other. Fails with the reason when neither is
// safe; a shared name is never the answer.
Expected<QString, FileSystemError> locate(const QString& xdgRuntimeDirectory, const QString& temporaryFolder);

// locate() for this process: $XDG_RUNTIME_DIR and the system's temporary folder.
Expected<QString, FileSystemError> locate();

}  // namespace pellumar::platform::PrivateRuntimeFolder
