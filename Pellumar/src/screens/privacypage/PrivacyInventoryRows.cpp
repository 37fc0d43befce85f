/*
 * Builds the subtitle and the delete permission of each inventory row from a count and whether
 * that count could be read. An unavailable count wins over its value in both, so such a row says
 * so and cannot be deleted.
 */
#include "screens/privacypage/PrivacyInventoryRows.h"

#include <QCoreApplication>

namespace pellumar::app::PrivacyInventoryRows {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("PrivacyScreen", text); }
}  // namespace

QString dictationsSubtitle(bool available, qint64 savedTranscripts) {
  if (!available) return tr("Saved dictation count is unavailable.");
  // The number is put in front of the translated text, which therefore has to keep its leading
  // space.
  return QString::number(savedTranscripts) +
         tr(" saved, locked so only Pellumar can read them. Deleting them also clears their stats.");
}

QString recoverySubtitle(bool available, qint64 recoveryRecordings) {
  if (!available) return tr("Recovery recording count is unavailable.");
  if (recoveryRecordings == 1) return tr("1 recording. Removed by itself after a day.");
  return QString::number(recoveryRecordings) + tr(" recordings. Removed by themselves after a day.");
}

QString replacementsSubtitle(bool available, qint64 rules) {
  if (!available) return tr("Text replacement count is unavailable.");
  if (rules == 1) return tr("1 saved: a word Pellumar swaps for the one you want.");
  return QString::number(rules) + tr(" saved: words Pellumar swaps for the ones you want.");
}

// With 0 transcripts the button still works while keepsUsageFigures is true.
bool canDeleteDictations(bool available, qint64 savedTranscripts, bool keepsUsageFigures) {
  return available && (savedTranscripts > 0 || keepsUsageFigures);
}

bool canDeleteRecovery(bool available, qint64 recoveryRecordings) { return available && recoveryRecordings > 0; }

bool canDeleteReplacements(bool available, qint64 rules) { return available && rules > 0; }

}  // namespace pellumar::app::PrivacyInventoryRows
