/*
 * Archives a finished recording and then trims the archive by age and by size. The preference
 * overloads read the settings once into a Limits value and pass it to the overloads that do the
 * work, so one run uses the same limits throughout. Failures are logged and not returned, so a
 * caller cannot tell from the call whether the recording was archived.
 */
#include "pellumar/storage/vault/AudioHistoryRetention.h"

#include "pellumar/core/base/Log.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/vault/DictationVault.h"
#include "pellumar/storage/vault/HistoryLaunchMaintenance.h"

namespace pellumar::storage::AudioHistoryRetention {

namespace {

PELLUMAR_LOG_CATEGORY(retentionLog, "AudioHistory")

void logFailure(const char* step, const VaultError& error) {
  qCWarning(retentionLog, "%s failed: %s", step, qUtf8Printable(describe(error)));
}

}  // namespace

Limits limitsOf(const AudioHistoryPreferences& audio) {
  return Limits{audio.isEnabled(), audio.maxAgeDays(), audio.maxSizeBytes()};
}

void enforceBudgets(DictationVault& vault, const Limits& limits, const QDateTime& now) {
  // Age goes first, so the size budget is measured on what is left. A failure in one step does not
  // keep the other from running.
  if (auto purged = vault.purgeAudioArchive(HistoryLaunchMaintenance::archiveCutoff(now, limits.maxAgeDays)); !purged)
    logFailure("Purging old archived audio", purged.error());
  if (auto kept = vault.enforceAudioArchiveSizeBudget(limits.maxSizeBytes); !kept)
    logFailure("Keeping the audio archive within its size", kept.error());
}

void archiveRecordingIfEnabled(DictationVault& vault, const Limits& limits, const QUuid& historyID,
                               const QDateTime& now) {
  // With the archive off, the budgets are not applied either: recordings archived earlier are left
  // alone by this call.
  if (!limits.enabled) return;
  if (auto archived = vault.archiveRecording(historyID, QUuid::createUuid()); !archived)
    logFailure("Archiving a recording", archived.error());
  // Runs even when archiving failed, and after it, so that a new recording counts towards the
  // budget.
  enforceBudgets(vault, limits, now);
}

void enforceBudgets(DictationVault& vault, const AudioHistoryPreferences& audio, const QDateTime& now) {
  enforceBudgets(vault, limitsOf(audio), now);
}

void archiveRecordingIfEnabled(DictationVault& vault, const AudioHistoryPreferences& audio, const QUuid& historyID,
                               const QDateTime& now) {
  archiveRecordingIfEnabled(vault, limitsOf(audio), historyID, now);
}

}  // namespace pellumar::storage::AudioHistoryRetention
