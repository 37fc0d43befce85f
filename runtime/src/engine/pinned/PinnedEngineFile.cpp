#include "engine/pinned/PinnedEngineFile.h"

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
  if (!entry || !entry->sha256 || !entry->fileSizeBytes) return invalidArtifact();
  VerifiedModel pinned;
  pinned.id = engineID;
  pinned.filename = filename;
  // The catalogue's own rule: an entry counts as pinned with its revision and its digest.
  pinned.sourceRevision = entry->sourceRevision.value_or(QString());
  pinned.sha256 = *entry->sha256;
  pinned.fileSizeBytes = *entry->fileSizeBytes;
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, pinned, verifications);
  if (!verdict) return EngineFailure::engineSpecific(ModelArtifactVerifier::description(verdict.error()));
  if (!*verdict) return invalidArtifact();
  return std::nullopt;
}

}  // namespace pellumar
