#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::platform {

// The desktop's folders: "Application Support" is the XDG data home ($XDG_DATA_HOME, by default
// ~/.local/share), settings live under the XDG config home.
class XdgFileLocations final : public FileLocations {
 public:
  Expected<QString, FileSystemError> applicationSupportDirectory() const override;
};

namespace AppPaths {

// $XDG_CONFIG_HOME/pellumar, where the settings files live. Creates nothing.
Expected<QString, FileSystemError> settingsDirectory();

// Creates the folder and any missing parents; every folder created here is owner-only (0700).
// Folders that already exist keep their permissions, except the last one, which is made 0700;
// a last folder that is a link, shared (sticky, like the temporary folder) or another user's is
// an error and is left as it is.
Status<FileSystemError> ensurePrivateDirectory(const QString& path);

}  // namespace AppPaths

}  // namespace pellumar::platform
