#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::PrivateDirectories {

// Creates the folder and any missing parents; every folder created here is owner-only (0700).
// Folders that already exist are left as they are. Fails when something other than a folder is
// in the way.
Status<FileSystemError> createMissing(const QString& path);

}  // namespace pellumar::PrivateDirectories
