#pragma once

#include <QString>

namespace pellumar::app::WholeReadingCopy {

// The hidden second name of a recording that the whole-recording reading of a live dictation
// reads, beside the original: ".NAME-whole-reading.EXT".
QString pathFor(const QString& recordingPath);

// Removes the copies a run that quit or was killed during a reading left in `folder`: only
// regular files of this user whose names have that form, never a link. Answers how many went.
int sweepLeftovers(const QString& folder);

}  // namespace pellumar::app::WholeReadingCopy
