#include "engine/pinned/PinnedEngineFile.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/ModelArtifactVerifier.h"

namespace pellumar {

std::optional<EngineFailure> pinnedEngineFileRefusal(const std::optional<VerifiedEngine>& entry,
                                                     const QString& engineID, const QString& filename,
                                                     const QString& path,
                                                     VerifiedModelCatalog::VerificationCache& verifications) {
  const auto invalidArtifact = [] {
    return EngineFailure::engineSpecific(
        ModelArtifactVerifier::description(ModelArtifactVerifier::VerificationError::invalidArtifact));
  };
  // Nothing to download again: without a known size and digest no file can ever pass, so the
  // refusal says that instead of sending the user to Models.
  const auto unpinned = [] {
    return EngineFailure::engineSpecific(QCoreApplication::translate(
        "PinnedEngineFile", "This build has no pinned SHA-256 and size for this model's file, so it cannot be verified and is not loaded."));
  };
  if (!entry || !entry->sha256 || !entry->fileSizeBytes) return unpinned();
  VerifiedModel pinned;
  pinned.id = engineID;
  pinned.filename = filename;
  // The catalogue's own rule: an entry counts as pinned with its revision and its digest.
  pinned.sourceRevision = entry->sourceRevision.value_or(QString());
  pinned.sha256 = *entry->sha256;
  pinned.fileSizeBytes = *entry->fileSizeBytes;
  if (!pinned.isPinned()) return unpinned();
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, pinned, verifications);
  if (!verdict) return EngineFailure::engineSpecific(ModelArtifactVerifier::description(verdict.error()));
  if (!*verdict) return invalidArtifact();
  return std::nullopt;
}

}  // namespace pellumar
