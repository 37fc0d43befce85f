#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

#include "pellumar/core/catalog/VerifiedModel.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::app {

// What one pass over the downloaded Whisper models found. A file that is missing, of the wrong
// kind or size, or whose digest differs is a confirmed mismatch; a folder that cannot be found or
// a file that cannot be read is not, and is kept apart with its reason, so that a passing fault
// of the disk never reads as a broken model.
struct WhisperModelVerification {
  QSet<QString> verifiedIDs;
  // Models that could not be checked, with what failed, by model id.
  QHash<QString, QString> uncheckedIDs;

  // Checks each model's file in `modelsDirectory` (nothing: the folder could not be found, with
  // `folderError` saying why) by size and SHA-256, through the cache. Blocks for as long as the
  // reading takes: run it off the main thread. Stops between files once `abandon` is set.
  static WhisperModelVerification run(const std::vector<VerifiedModel>& models,
                                      const std::optional<QString>& modelsDirectory, const QString& folderError,
                                      VerifiedModelCatalog::VerificationCache& cache,
                                      const std::atomic<bool>* abandon = nullptr);
};

}  // namespace pellumar::app
