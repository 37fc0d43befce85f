#pragma once

#include <QDateTime>
#include <QUuid>

namespace pellumar::storage {

class AudioHistoryPreferences;
class DictationVault;

// What happens to a finished dictation's recording when the user keeps an audio history: it is
// copied into the sealed archive, and the archive is then kept within the user's age and size
// limits. Failures only cost the archive a recording: the dictation's own result never depends on
// them, so they are logged and nothing is shown.
namespace AudioHistoryRetention {

// Removes archived recordings older than the age limit, then the oldest beyond the size budget.
void enforceBudgets(DictationVault& vault, const AudioHistoryPreferences& audio, const QDateTime& now);

// With the audio history on: archives the dictation's recording, then enforces the budgets (also
// after a failed archive). With it off: nothing.
void archiveRecordingIfEnabled(DictationVault& vault, const AudioHistoryPreferences& audio, const QUuid& historyID,
                               const QDateTime& now);

}  // namespace AudioHistoryRetention

}  // namespace pellumar::storage
