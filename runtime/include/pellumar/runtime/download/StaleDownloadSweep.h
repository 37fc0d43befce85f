#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "pellumar/core/settings/FileLocations.h"

namespace pellumar {

// A download that was killed (kill -9, a crash) leaves its temporary files behind: the ranges of a
// large model (".part") and the file they were being joined into (".download"), tens of megabytes
// each. A transfer holds an exclusive lock on each of its files for as long as it runs; the caller
// then owns the finished file unlocked, for the moment it takes to verify and install it.
struct StaleDownloadSweep {
  // Files whose lock is free and that were last written at least this long ago are left-overs.
  // The age covers a finished file that is being verified and installed: that takes a minute
  // for the largest model, far less than this.
  static constexpr std::chrono::minutes defaultQuietTime{30};

  // Where transfers keep their temporary files: the system's temporary folder.
  static QString downloadsFolder();
  // Where the speech package's store keeps its transfers: <its root>/Downloads; nothing when the
  // user's data folder is unknown.
  static std::optional<QString> packageDownloadsFolder(const FileLocations& locations);

  int filesRemoved = 0;
  qint64 bytesRemoved = 0;

  // Removes the left-over download files ("Pellumar-<UUID>.part" / ".download", and the speech
  // package store's "TidewrightAudio-<UUID>") of this user in the folder; a locked (live) file, a recent one, a link and another user's file are left.
  static StaleDownloadSweep run(const QString& folder, std::chrono::seconds quietTime = defaultQuietTime);
};

}  // namespace pellumar
