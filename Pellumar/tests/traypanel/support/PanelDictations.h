#pragma once

#include <QDateTime>
#include <QUuid>
#include <optional>

#include "pellumar/storage/vault/DictationVault.h"

namespace pellumar::app::testing {

// A dictation as the tray panel finds it in the store: begun, transcribed over `seconds` and
// ended with `outcome` (inserted, copied or failed; a failed one keeps its recording for a retry).
inline std::optional<QUuid> storePanelDictation(storage::DictationVault& vault, const QString& text,
                                                const QDateTime& startedAt, const std::optional<QString>& appName = std::nullopt,
                                                storage::DictationStatus outcome = storage::DictationStatus::inserted,
                                                int seconds = 30) {
  const QUuid id = QUuid::createUuid();
  storage::DictationDraft draft{id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), appName,
                                appName, storage::DictationCategory::other, vault.recoveryAudioPath(id)};
  if (!vault.begin(draft) || !vault.markTranscribing(id, seconds)) return std::nullopt;
  if (outcome == storage::DictationStatus::failed) {
    if (!vault.markFailed(id, QStringLiteral("no speech"), true, startedAt.addSecs(seconds))) return std::nullopt;
    return id;
  }
  if (!vault.storeTranscript(id, text, text, startedAt.addSecs(seconds), 0, false, 1)) return std::nullopt;
  // A finished dictation's recording is not kept for a retry.
  if (!vault.markInsertion(id, outcome) || !vault.clearRecoveryAudio(id)) return std::nullopt;
  return id;
}

}  // namespace pellumar::app::testing
