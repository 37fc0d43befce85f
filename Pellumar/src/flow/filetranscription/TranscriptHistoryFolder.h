#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

#include "flow/filetranscription/SavedTranscript.h"
#include "pellumar/core/base/Expected.h"
#include "pellumar/core/identity/BundleIdentifierPolicy.h"
#include "pellumar/core/settings/FileLocations.h"

namespace pellumar::app {

// The transcript history on disk: one JSON file per transcript, named after its id, in the
// owner-only folder "Transcripts" of the application's data folder.
namespace TranscriptHistoryFolder {

// A history file read back, with the file it came from (which need not bear the entry's name).
struct LoadedEntry {
  SavedTranscript saved;
  QString path;
};

// Makes the folder (and its missing parents) owner-only; nothing when that is not possible.
std::optional<QString> make(const FileLocations& locations, const BundleIdentifierPolicy& policy);

// The id's upper-case text, then ".json".
QString fileName(const QUuid& id);

// The entries of the files named "*.json" (exactly, in lower case), in listing order. A file that
// cannot be read or decoded, is not a regular file or is larger than any entry could be is
// skipped and left where it is; a folder that cannot be listed is empty. Touches nothing but the folder: safe off the main thread.
std::vector<LoadedEntry> read(const QString& folder);

// Writes the entry's file atomically (owner-only), replacing an earlier one of the same id; the
// path written, or the description of the failure.
Expected<QString, QString> write(const SavedTranscript& saved, const QString& folder);

// Removes every "*.json" file; other files and the folder itself stay. Failures are ignored.
void removeAllEntries(const QString& folder);

}  // namespace TranscriptHistoryFolder

}  // namespace pellumar::app
