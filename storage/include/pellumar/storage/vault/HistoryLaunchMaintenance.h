#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "pellumar/storage/vault/VaultError.h"

namespace pellumar::storage {

class AudioHistoryPreferences;
class DictationVault;
class HistoryPreferences;

// The history settings applied once the store is open at launch: interrupted dictations closed,
// expired recovery audio purged, dictations older than the history's retention purged (their
// kept usage figures stay), then the archive's age and size budgets. Each step runs on its
// own and a failing one is logged and reported without stopping the next, so that a persistent
// fault in one (a row that will not update, say) never keeps the purges after it from running.
namespace HistoryLaunchMaintenance {

struct StepFailure {
  QString step;
  VaultError error;
};

// The archive's age cut-off: `maxAgeDays` calendar days before now, or the distant past when
// that date cannot be formed (nothing is then purged by age).
QDateTime archiveCutoff(const QDateTime& now, int maxAgeDays);
// The history's cut-off: `retentionDays` whole days of seconds before now.
QDateTime historyCutoff(const QDateTime& now, int retentionDays);

std::vector<StepFailure> run(DictationVault& vault, HistoryPreferences& history, const AudioHistoryPreferences& audio,
                             const QDateTime& now);

// The store's steps alone, for a store used on a thread of its own: the settings are read
// beforehand on the thread that owns them, which also re-asserts an enabled history.
struct StoreSettings {
  bool retainsFailedAudio = true;
  int archiveMaxAgeDays = 0;
  qint64 archiveMaxSizeBytes = 0;
  int retentionDays = 30;
};
StoreSettings storeSettings(const HistoryPreferences& history, const AudioHistoryPreferences& audio);
std::vector<StepFailure> runStoreSteps(DictationVault& vault, const StoreSettings& settings, const QDateTime& now);

// The compaction an erase asked for, after the launch work; a failure is logged and the request
// stays for the next launch.
void compactIfAsked(DictationVault& vault);

}  // namespace HistoryLaunchMaintenance

}  // namespace pellumar::storage
