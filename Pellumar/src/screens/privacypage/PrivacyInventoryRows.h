#pragma once

#include <QString>
#include <QtGlobal>

namespace pellumar::app::PrivacyInventoryRows {

// What the rows of "Saved on this computer" say and whether their delete buttons can be held,
// from the counts the history and the voice profile report. `available` is false when the history
// (or, for the replacements, the voice profile) could not tell its counts.
QString dictationsSubtitle(bool available, qint64 savedTranscripts);
QString recoverySubtitle(bool available, qint64 recoveryRecordings);
QString replacementsSubtitle(bool available, qint64 rules);

// Saved dictations can be deleted while there are any, or while usage figures kept from deleted
// ones remain (deleting clears those too).
bool canDeleteDictations(bool available, qint64 savedTranscripts, bool keepsUsageFigures);
bool canDeleteRecovery(bool available, qint64 recoveryRecordings);
bool canDeleteReplacements(bool available, qint64 rules);

}  // namespace pellumar::app::PrivacyInventoryRows
