#pragma once

#include <QVariant>

#include <QString>
#include <QStringList>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/text/snippets/VoiceSnippet.h"
#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::endtoend {

// What the application left on disk in the session: its dictation marker and its history, read
// the way the application reads them (the history key from the session's keyring).
namespace ApplicationRecords {

// Whether some process holds a dictation marker in the application's marker folder.
bool isDictationMarked();

// The files in the application's marker folder, held or not.
QStringList markerFiles();

// The newest history record, or the reason it could not be read.
Expected<std::optional<storage::DictationRecord>, QString> newestRecord();

// The history database file, and whether its bytes hold `text` in the clear (as UTF-8 or UTF-16).
QString databasePath();
// Where a dictation's recording is written while it records (beside the database, kept for a retry).
QString recoveryFolder();

// Keeps the recording a dictation is writing right now as `destination` (a new name on the same
// file system), so that it outlives the dictation, which deletes its own once the text is in:
// waits up to `timeoutMs` for the recording to appear in the recovery folder and links it. The
// link is the same file, so it holds what the application captured up to the stop, its header
// included. Answers why it failed, or nothing.
std::optional<QString> keepRecordingInProgress(const QString& destination, int timeoutMs);
bool databaseHoldsInTheClear(const QString& text);

// The application's settings store of the running identity, for a test that changes a choice
// before the application starts.
void setBool(const QString& key, bool value);
// What the running identity's settings store holds under `key` now (read afresh), or nothing.
std::optional<QVariant> storedValue(const QString& key);
// The snippet library the application reads at every dictation, stored before it starts.
Status<QString> storeSnippets(const QList<VoiceSnippet>& snippets);

}  // namespace ApplicationRecords

}  // namespace pellumar::endtoend
