#pragma once

#include <QString>
#include <memory>
#include <mutex>

#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/dictation/ActivityMarkers.h"
#include "pellumar/core/dictation/DictationPhase.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/settings/FileLocations.h"
#include "pellumar/core/base/FileSystemError.h"

namespace pellumar {

// Lets other processes see that this one is dictating. While a dictation runs the process holds
// its own marker, "dictation-<pid>.lock" in the marker folder; anyone can ask whether some
// dictation runs by probing those markers. Only the lock counts, never the file's presence, so a
// crashed process leaves nothing stale behind: the kernel drops its lock. The files themselves go
// when their process quits, or at the next launch after one that could not.
class DictationActivity {
 public:
  // A marker over `directory`, kept through `markers`; nothing is created yet.
  DictationActivity(QString directory, std::shared_ptr<ActivityMarkers> markers);
  // The folder "Runtime" under the application-support root of the identity; creates nothing and
  // fails only when the root can't be located.
  static Expected<std::unique_ptr<DictationActivity>, FileSystemError> create(const FileLocations& locations,
                                                                              const BundleIdentifierPolicy& policy,
                                                                              std::shared_ptr<ActivityMarkers> markers);
  // Drops a held marker's lock; the file stays (see removeOwnMarker).
  ~DictationActivity();

  DictationActivity(const DictationActivity&) = delete;
  DictationActivity& operator=(const DictationActivity&) = delete;

  // Takes or drops this process's marker lock. Never fails to the caller: without a folder, a file
  // or the lock the process dictates unmarked, and the next publish(true) tries again.
  void publish(bool active);

  // Whether any process, this one included, holds the lock of a marker file in the folder.
  bool isActive() const;

  // For the end of the process: drops this process's marker and removes its file, so that a quit
  // leaves nothing behind.
  void removeOwnMarker();

  // For the launch: removes the marker files whose lock nobody holds, those of processes that
  // ended without removing theirs (killed, crashed). A held marker stays, whatever the process
  // identifier in its name says. Answers how many files went.
  int removeMarkersOfEndedProcesses();

  const QString& directory() const { return directory_; }

  // The application state's rule: a dictation is active while the phase is listening,
  // transcribing, reviewing or inserting, or while a recording is starting or stopping.
  static bool isDictating(const DictationPhase& phase, bool isStartingRecording, bool isStoppingRecording);

 private:
  QString ownMarkerName() const;

  QString directory_;
  std::shared_ptr<ActivityMarkers> markers_;
  std::mutex lock_;
  std::unique_ptr<ActivityMarkers::Hold> held_;
};

}  // namespace pellumar
