#pragma once

#include <QDateTime>
#include <QString>

namespace pellumar::storage::VaultFiles {

// Life of recovery audio, and the age at which the opening sweep removes a stray recovery file.
inline constexpr qint64 recoveryLifetimeSeconds = 86'400;

// Best effort, never failing: a file that exists is made owner-only (0600). The desktop has no
// backup-exclusion or file-protection attribute to set.
void harden(const QString& path);

// Deletes the ".wav" files (any letter case) directly in the folder that were last modified at
// least a day before `now`. Hidden files, other files and failures are left alone.
void sweepOrphanedRecoveryAudio(const QString& folder, const QDateTime& now);

}  // namespace pellumar::storage::VaultFiles
