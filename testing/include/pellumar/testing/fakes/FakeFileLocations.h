#pragma once

#include "pellumar/core/settings/FileLocations.h"

namespace pellumar::platform {

// Folders chosen by a test, or a failure to locate them.
class FakeFileLocations final : public FileLocations {
 public:
  explicit FakeFileLocations(Expected<QString, FileSystemError> applicationSupport)
      : applicationSupport_(std::move(applicationSupport)) {}

  Expected<QString, FileSystemError> applicationSupportDirectory() const override { return applicationSupport_; }

 private:
  Expected<QString, FileSystemError> applicationSupport_;
};

}  // namespace pellumar::platform
