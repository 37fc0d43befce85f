/*
 * Writes one info line per link action and keeps no state, so isCaptureRunning still answers false
 * after beginRecording.
 */
#include "shell/LoggingLinkControls.h"

#include <QLoggingCategory>

#include "pellumar/core/base/Log.h"

PELLUMAR_LOG_CATEGORY(linkControlsLog, "DictationLinks")

namespace pellumar::app {

void LoggingLinkControls::beginRecording(bool startedByHold) {
  // The bool is promoted to int for %d: a start by hold logs 1, another 0.
  qCInfo(linkControlsLog, "Dictation would begin (started by hold: %d)", startedByHold);
}
void LoggingLinkControls::finishRecording() { qCInfo(linkControlsLog, "Dictation would finish"); }
void LoggingLinkControls::toggleRecording() { qCInfo(linkControlsLog, "Dictation would toggle"); }
void LoggingLinkControls::cancelRecording(bool quietly) { qCInfo(linkControlsLog, "Dictation would cancel (quietly: %d)", quietly); }
void LoggingLinkControls::toggleEditSelection() { qCInfo(linkControlsLog, "Edit selection would toggle"); }
// The bytes qPrintable points into are a temporary, valid only within this statement.
void LoggingLinkControls::showNotice(const QString& title) { qCInfo(linkControlsLog, "Notice: %s", qPrintable(title)); }

}  // namespace pellumar::app
