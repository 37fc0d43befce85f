#include "pellumar/core/wordcheck/WordCheckModel.h"

#include "base/ByteCountText.h"

namespace pellumar::WordCheckModel {

const VerifiedModel& verifiedModel() {
  static const VerifiedModel model{
      QStringLiteral("parakeet-word-check"),
      QStringLiteral("Parakeet word check"),
      filename,
      ModelPerformanceTier::fast,
      ModelLanguageCapability::english,
      QStringLiteral("NVIDIA"),
      sourceRepository,
      upstreamRepository,
      sourceRevision,
      sha256,
      fileSizeBytes,
      QStringLiteral("GGUF (parakeet.cpp v0.5.0)"),
      license,
      licenseURL,
      attribution,
  };
  return model;
}

QString formattedFileSize() { return ByteCountText::file(fileSizeBytes); }

std::optional<QString> installedURL(const FileLocations& locations, VerifiedModelCatalog::VerificationCache& cache) {
  return installedURL(verifiedModel(), locations, cache);
}

std::optional<QString> installedURL(const VerifiedModel& model, const FileLocations& locations,
                                    VerifiedModelCatalog::VerificationCache& cache) {
  const auto folder = VerifiedModelCatalog::modelsDirectory(locations);
  if (!folder) return std::nullopt;
  const QString path = *folder + u'/' + model.filename;
  // The same check a download passes before the file is installed; a stray or truncated file of
  // the right size is not the model and must not be handed to the loader.
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, model, cache);
  if (!verdict || !*verdict) return std::nullopt;
  return path;
}

}  // namespace pellumar::WordCheckModel
