#pragma once

#include <QString>

// The keys of the history switches in the identity store. The history's preferences read and
// write them; the first-run check looks for the record that history was ever on.
namespace pellumar::HistoryPreferenceKeys {

inline const QString enabled = QStringLiteral("Pellumar.history.enabled");
inline const QString madeChoice = QStringLiteral("Pellumar.history.madeChoice");
inline const QString hasEverEnabled = QStringLiteral("Pellumar.history.hasEverEnabled");
inline const QString retainsFailedAudio = QStringLiteral("Pellumar.history.retainsFailedAudio");
inline const QString retentionDays = QStringLiteral("Pellumar.history.retentionDays");
inline const QString vaultNeedsVacuum = QStringLiteral("Pellumar.history.vaultNeedsVacuum");

}  // namespace pellumar::HistoryPreferenceKeys
