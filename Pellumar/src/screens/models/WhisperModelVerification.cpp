/*
 * Sorts models into those whose file passed the catalogue's check and those that could not be
 * checked, keeping the reason for the latter. A model whose file is missing, or whose check
 * answers false, lands in neither collection.
 */
#include "screens/models/WhisperModelVerification.h"

#include <QDir>

namespace pellumar::app {

WhisperModelVerification WhisperModelVerification::run(const std::vector<VerifiedModel>& models,
                                                       const std::optional<QString>& modelsDirectory,
                                                       const QString& folderError,
                                                       VerifiedModelCatalog::VerificationCache& cache,
                                                       const std::atomic<bool>* abandon) {
  WhisperModelVerification found;
  for (const auto& model : models) {
    // Models not reached after a stop are in neither collection too, so an abandoned result cannot
    // be told from one with missing or mismatched files.
    if (abandon && abandon->load()) break;
    if (!modelsDirectory) {
      found.uncheckedIDs.insert(model.id, folderError);
      continue;
    }
    const QString path = QDir(*modelsDirectory).filePath(model.filename);
    const auto verdict = VerifiedModelCatalog::verifyForListing(path, model, cache);
    if (verdict) {
      if (*verdict) found.verifiedIDs.insert(model.id);
    } else if (verdict.error().kind != FileSystemError::Kind::notFound) {
      // A missing file is a plain "not installed"; any other failure only says the check failed.
      found.uncheckedIDs.insert(model.id, verdict.error().message);
    }
  }
  return found;
}

}  // namespace pellumar::app
