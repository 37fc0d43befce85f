#pragma once

#include <QString>
#include <optional>

namespace pellumar::app {

// The few file-system steps the command-line tool's link needs, one virtual call each, so that a
// test can make one of them fail. Errors come back as the system's own words.
class ToolLinkFiles {
 public:
  virtual ~ToolLinkFiles() = default;

  // The destination of the symbolic link at `path`, as written in it; nothing when there is no
  // symbolic link there (nothing at all, or another kind of file).
  virtual std::optional<QString> linkDestination(const QString& path) const;
  // Whether anything is at `path`, following links (a broken link is nothing).
  virtual bool exists(const QString& path) const;
  // A regular file (links followed) that this user may run.
  virtual bool isExecutable(const QString& path) const;
  // Whether both paths (links followed) are one file: the same device and inode.
  virtual bool isSameFile(const QString& path, const QString& other) const;
  // A folder that this user may create files in.
  virtual bool isWritableDirectory(const QString& path) const;

  // The folder with every missing parent; an existing folder is no error.
  virtual std::optional<QString> makePath(const QString& folder);
  // Removes the file or link itself (never what a link points to).
  virtual std::optional<QString> remove(const QString& path);
  virtual std::optional<QString> createSymlink(const QString& destination, const QString& path);
  // Puts `from` in place of whatever is at `to`, in one step.
  virtual std::optional<QString> rename(const QString& from, const QString& to);
};

}  // namespace pellumar::app
