#pragma once

#include <QString>

namespace pellumar {

// A failure of the file system, with the text the user is shown.
struct FileSystemError {
  QString message;
  friend bool operator==(const FileSystemError&, const FileSystemError&) = default;
};

}  // namespace pellumar
