#pragma once

#include <QString>
#include <vector>

namespace pellumar {

// A recording whose writer died (kill -9, a crash, power loss) before it finished: its samples are
// on disk in "<name>.partial-<uuid>" behind a header that still says 0 frames.
struct RecoveredRecording {
  QString partialPath;    // where it was found
  QString recoveredPath;  // the playable WAV file it is now, in the same folder
  long long frames = 0;
};

// Repairs the partial recordings in the folder whose writer is gone, so that later code can offer
// their audio: the header is completed from the file's size (whole frames only), and the file is
// renamed to "<name>" when that is free, else "<stem>-recovered-<n>.wav". A writer holds an
// exclusive lock on its file while it records, so a live recording (of this or another process)
// is left alone; so is anything not ours (another user's file, a link, a foreign layout). A
// partial file that holds no frame is removed.
std::vector<RecoveredRecording> recoverPartialRecordings(const QString& folder);

// Deletes the partial recordings in the folder whose writer is gone: all of them, or only those
// of the recording "<name>" when a name is given. A live recording and anything not ours are left
// alone as above. Answers the paths it deleted.
std::vector<QString> removeAbandonedPartialRecordings(const QString& folder, const QString& name = QString());

}  // namespace pellumar
