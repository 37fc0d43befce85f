#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "pellumar/core/base/Expected.h"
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
bool databaseHoldsInTheClear(const QString& text);

// The application's settings store of the running identity, for a test that changes a choice
// before the application starts.
void setBool(const QString& key, bool value);

}  // namespace ApplicationRecords

}  // namespace pellumar::endtoend
