#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"

namespace pellumar::parakeetruntime {

// Completes a v3 (or unified English) model folder around its verified model file: vocab.json
// from the file's own vocabulary and config.json from its own header (architecture, blank,
// durations), with the manifest of both files, so that no other download is needed.
// `modelSha256` is the digest the file was verified against. config.json is written last, each
// file atomically. A file that is neither model fails with "Unsupported v3 tensor/decoder contract".
Status<ParakeetFailure> writeV3FolderFiles(const QString& directory, const QString& modelFileName, const QString& modelSha256);

}  // namespace pellumar::parakeetruntime
