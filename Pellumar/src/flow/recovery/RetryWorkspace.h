#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/platform/files/HeldFolder.h"

namespace pellumar::app {

// The private folder in which a retry holds the unsealed recovery audio while it is decoded. The
// folder is made fresh (never an existing one, which another user could have prepared) and
// owner-only; the file in it is created owner-only and exclusively, before any byte is written.
// The folder goes with the object and is held while it lives, so another process's launch sweep
// leaves it alone; a folder left behind by a process that died mid-retry is removed by
// `sweepLeftovers` at the next launch.
class RetryWorkspace {
 public:
  static inline const QString folderPrefix = QStringLiteral("pellumar-retry-");
  static inline const QString audioFileName = QStringLiteral("audio.wav");

  // The folders a retry folder is made in, first choice first: $XDG_RUNTIME_DIR when it is set
  // and is a folder, then the temporary folder.
  static QStringList parentFolders();

  // A fresh "pellumar-retry-<ID>-<UUID>" folder (0700) in the first parent folder that takes it.
  static Expected<std::unique_ptr<RetryWorkspace>, FileSystemError> create(const QUuid& recordID);

  // Removes every folder of ours named like a retry folder in the parent folders that no live
  // retry holds; answers how many. Symbolic links and folders of other users are left alone.
  static int sweepLeftovers();

  RetryWorkspace(const RetryWorkspace&) = delete;
  RetryWorkspace& operator=(const RetryWorkspace&) = delete;

  const QString& folderPath() const { return folder_->path(); }
  QString audioPath() const;

  // Writes the audio to a new "audio.wav" (0600, created exclusively); a partial file is removed.
  Status<FileSystemError> writeAudio(const QByteArray& data);

 private:
  explicit RetryWorkspace(std::unique_ptr<platform::HeldFolder> folder) : folder_(std::move(folder)) {}

  std::unique_ptr<platform::HeldFolder> folder_;
};

}  // namespace pellumar::app
