#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// The user's standard folders as the desktop defines them. Core code receives this as an
// argument so that it never reaches for the environment itself.
class FileLocations {
 public:
  virtual ~FileLocations() = default;

  // The folder under which applications keep their private data ("Application Support").
  // Locating it creates nothing.
  virtual Expected<QString, FileSystemError> applicationSupportDirectory() const = 0;
};

}  // namespace pellumar
