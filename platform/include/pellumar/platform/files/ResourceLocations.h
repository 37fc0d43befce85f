#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::platform::ResourceLocations {

// The folder of the files shipped with the application: share/pellumar beside the folder of the
// running executable (<prefix>/bin/Pellumar reads <prefix>/share/pellumar; the build tree links
// build/share/pellumar to the sources). Found from the executable itself, never from the working
// directory, so a folder the user happens to start the program in can't supply its resources.
Expected<QString, FileSystemError> resourcesDirectory();

}  // namespace pellumar::platform::ResourceLocations
