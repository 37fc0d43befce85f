#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/core/settings/TemporaryFileReaper.h"
#include "pellumar/platform/files/HeldFolder.h"

namespace pellumar {

// A file transcription's own folder for the window audio it hands to the engine, plain sound of
// the user's recording: "pellumar-file-<UUID>", owner-only, made fresh (never one that was there
// before) and removed with all it holds however the run ends. For as long as it lives it holds the
// folder (`platform::HeldFolder`), so that a sweep by another process (the application launched while
// the command-line program transcribes, or the other way round) leaves it alone; a process killed
// mid-run leaves it unlocked, and the next sweep removes it.
class FileTranscriptionScratch {
 public:
  static inline const QString folderPrefix = QStringLiteral("pellumar-file-");

  // A new scratch folder in `parent`. A parent that is missing is made owner-only, with its
  // missing parents; one that exists is left as it is.
  static Expected<std::unique_ptr<FileTranscriptionScratch>, FileSystemError> create(const QString& parent);

  // Removes the scratch folders in `parent` that no run holds: this user's real folders named
  // "pellumar-file-<UUID>". Other files and folders, symbolic links, other users' folders and live
  // scratch folders stay. Answers how many were removed.
  static int sweepLeftovers(const QString& parent);

  ~FileTranscriptionScratch();
  FileTranscriptionScratch(const FileTranscriptionScratch&) = delete;
  FileTranscriptionScratch& operator=(const FileTranscriptionScratch&) = delete;

  const QString path;
  TemporaryFileReaper reaper;

 private:
  explicit FileTranscriptionScratch(std::unique_ptr<platform::HeldFolder> folder)
      : path(folder->path()), folder_(std::move(folder)) {}

  std::unique_ptr<platform::HeldFolder> folder_;
};

}  // namespace pellumar
