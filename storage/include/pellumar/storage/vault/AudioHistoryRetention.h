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

// The user's limits, read once from the preferences, so the work can run away from them (on the
// store's own queue).
struct Limits {
  bool enabled = false;
  int maxAgeDays = 0;
  qint64 maxSizeBytes = 0;
};
Limits limitsOf(const AudioHistoryPreferences& audio);
void enforceBudgets(DictationVault& vault, const Limits& limits, const QDateTime& now);
void archiveRecordingIfEnabled(DictationVault& vault, const Limits& limits, const QUuid& historyID,
                               const QDateTime& now);

// Removes archived recordings older than the age limit, then the oldest beyond the size budget.
void enforceBudgets(DictationVault& vault, const AudioHistoryPreferences& audio, const QDateTime& now);

// With the audio history on: archives the dictation's recording, then enforces the budgets (also
// after a failed archive). With it off: nothing.
void archiveRecordingIfEnabled(DictationVault& vault, const AudioHistoryPreferences& audio, const QUuid& historyID,
                               const QDateTime& now);

}  // namespace AudioHistoryRetention

}  // namespace pellumar::storage
