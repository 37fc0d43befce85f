#pragma once

#include <QString>

namespace pellumar {

// A failure of the file system: what kind it was, with the text the user is shown.
struct FileSystemError {
  enum class Kind {
    notFound,        // a folder or file that should be there could not be located
    wrongType,       // something is there, but not a regular file or folder as needed
    notPrivate,      // a private folder or file is, or could not be made, owner-only
    readFailed,      // reading failed
    writeFailed,     // creating, writing, moving or deleting failed
    invalidContent,  // the file is there but does not hold what it should
  };

  Kind kind = Kind::readFailed;
  QString message;
  friend bool operator==(const FileSystemError&, const FileSystemError&) = default;
};

}  // namespace pellumar
