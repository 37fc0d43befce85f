#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/FileSystemError.h"
#include "pellumar/tidewright/catalog/AsrModel.h"

// The checks the store makes of files on disk.
namespace pellumar::TidewrightAudio::StoredFiles {

// The size of what is at `path`; nothing when it is missing or can't be examined.
std::optional<qint64> sizeOf(const QString& path);
// Pinned size, then pinned digest. Only a file that can't be read is an error.
Expected<bool, FileSystemError> isIntact(const QString& path, const AsrModel::File& file);
// Whether a catalogue path stays inside its folder: relative, no empty, "." or ".." piece.
bool isContainedPath(const QString& path);

// The marker's bytes decoded as UTF-8 (invalid sequences replaced); nothing when unreadable, not a
// regular file or longer than any revision.
std::optional<QString> readMarker(const QString& folder);
Status<FileSystemError> writeMarker(const QString& folder, const QString& revision);
void deleteMarker(const QString& folder);

}  // namespace pellumar::TidewrightAudio::StoredFiles
