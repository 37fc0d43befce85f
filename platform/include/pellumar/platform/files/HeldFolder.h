#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar::platform {

// A private working folder that its process holds for as long as it lives. Launch sweeps remove
// what a killed run left behind; the hold is what tells them a folder is still in use by another
// running process (the application and the command-line program, or two builds side by side),
// so a sweep never takes the audio or files out from under a live run. A killed process drops its
// hold with its descriptors, and the next sweep removes the folder.
class HeldFolder {
 public:
  // Makes `path` fresh (it must not exist: the folder is never one someone else made), owner-only
  // (0700), and holds it. A failure's message is the system's reason alone, for the caller to
  // say what the folder was for.
  static Expected<std::unique_ptr<HeldFolder>, FileSystemError> make(const QString& path);

  // Removes the folder at `path` with all it holds when it is this user's real folder (a symbolic
  // link is not followed) and no process holds it. Answers whether it was removed.
  static bool removeIfUnheld(const QString& path);

  // Removes the folder, and only then lets go of it.
  ~HeldFolder();
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

  const QString& path() const { return path_; }

 private:
  HeldFolder(QString path, int hold) : path_(std::move(path)), hold_(hold) {}

  QString path_;
  int hold_;  // the folder, opened and locked
};

}  // namespace pellumar::platform
