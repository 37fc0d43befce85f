/*
 * Runs the upkeep of the history store as a row of separate steps, where a failed step is logged
 * and noted but does not stop the next. The settings are first copied from the two preference
 * objects into a plain StoreSettings, which then goes with a single "now" to the steps, so every
 * cut-off is measured from the same moment. The caller gets the list of failures, and an empty
 * list means that each step succeeded. Compacting is a call of its own that only logs its failure.
 */
#include "pellumar/storage/vault/HistoryLaunchMaintenance.h"

#include <algorithm>
#include <functional>

#include "pellumar/core/base/Log.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::storage::HistoryLaunchMaintenance {

namespace {

PELLUMAR_LOG_CATEGORY(maintenanceLog, "HistoryMaintenance")

template <typename T>
void attempt(std::vector<StepFailure>& failures, const QString& step, const std::function<Expected<T, VaultError>()>& work) {
  // The count a step returns is dropped, as only its success matters here. Callers spell out T
  // because it cannot be deduced from a lambda.
  auto result = work();
  if (result) return;
  qCWarning(maintenanceLog, "%s failed: %s", qUtf8Printable(step), qUtf8Printable(describe(result.error())));
  failures.push_back({step, result.error()});
}

}  // namespace

QDateTime archiveCutoff(const QDateTime& now, int maxAgeDays) {
  // A huge day count wraps inside the date arithmetic rather than failing, so a cut-off that is
  // not before now counts as one that could not be formed.
  const QDateTime local = now.toLocalTime();
  // Days come off the local calendar date, so the time of day survives a clock change: 10 days
  // before 31 March 10:00 is 21 March 10:00. Widening before the negation keeps the smallest int
  // from overflowing.
  const QDate day = local.date().addDays(-static_cast<qint64>(maxAgeDays));
  const QDateTime cutoff = day.isValid() ? QDateTime(day, local.time()) : QDateTime();
  // The far past stands in for a missing cut-off, so that no real recording counts as older. A
  // negative age, which would put the cut-off after now, ends here too.
  if (!cutoff.isValid() || cutoff > now) return QDateTime(QDate(-4000, 1, 1), QTime(0, 0), Qt::UTC);
  return cutoff;
}

QDateTime historyCutoff(const QDateTime& now, int retentionDays) {
  // A retention of 0 or less counts as one day. The product needs 64 bits: 30,000 days are
  // 2,592,000,000 seconds, more than a 32-bit int holds.
  return now.addSecs(-static_cast<qint64>(std::max(retentionDays, 1)) * 86'400);
}

std::vector<StepFailure> runStoreSteps(DictationVault& vault, const StoreSettings& settings, const QDateTime& now) {
  std::vector<StepFailure> failures;
  attempt<int>(failures, QStringLiteral("Closing interrupted dictations"),
               [&] { return vault.recoverInterrupted(settings.retainsFailedAudio, now); });
  attempt<int>(failures, QStringLiteral("Purging expired recovery audio"),
               [&] { return vault.purgeExpiredRecoveryAudio(now); });
  attempt<int>(failures, QStringLiteral("Purging old dictations"),
               [&] { return vault.purgeRecords(historyCutoff(now, settings.retentionDays)); });
  attempt<int>(failures, QStringLiteral("Purging old archived audio"),
               [&] { return vault.purgeAudioArchive(archiveCutoff(now, settings.archiveMaxAgeDays)); });
  // This follows the purge by age, so the size limit is applied to what that purge left.
  attempt<int>(failures, QStringLiteral("Keeping the audio archive within its size"),
               [&] { return vault.enforceAudioArchiveSizeBudget(settings.archiveMaxSizeBytes); });
  return failures;
}

void compactIfAsked(DictationVault& vault) {
  if (auto compacted = vault.vacuumIfNeeded(); !compacted) {
    qCWarning(maintenanceLog, "Compacting the history failed: %s", qUtf8Printable(describe(compacted.error())));
  }
}

StoreSettings storeSettings(const HistoryPreferences& history, const AudioHistoryPreferences& audio) {
  return StoreSettings{history.retainsFailedAudio(), audio.maxAgeDays(), audio.maxSizeBytes(), history.retentionDays()};
}

std::vector<StepFailure> run(DictationVault& vault, HistoryPreferences& history, const AudioHistoryPreferences& audio,
                             const QDateTime& now) {
  // Storing an enabled history again records the first-enable and choice-made flags.
  if (history.isHistoryEnabled()) history.setHistoryEnabled(true);
  return runStoreSteps(vault, storeSettings(history, audio), now);
}

}  // namespace pellumar::storage::HistoryLaunchMaintenance
