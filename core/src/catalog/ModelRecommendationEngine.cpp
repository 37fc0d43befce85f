/*
 * Chooses the speech model to suggest for a machine and language profile, and grades any given
 * model against that choice. The grading tests free storage first, then whether the model is the
 * suggested one, then its size and tier, and the first rule that matches decides the label. Tier,
 * model lookup and grading all rest on recommendedModelID, so a change there reaches every one of
 * them.
 */
#include "pellumar/core/catalog/ModelRecommendationEngine.h"

#include <algorithm>

#include "base/ByteCountText.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::ModelRecommendationEngine {

namespace {

bool hasEnoughMemory(const HardwareProfile& hardware) { return !hardware.isMemoryConstrained(); }

constexpr qint64 installationHeadroomBytes = 512LL * 1024 * 1024;
constexpr qint64 compactModelLimitBytes = 1'000'000'000;

}  // namespace

QString recommendedModelID(const HardwareProfile& hardware, const LanguageProfile& language) {
  if (language.isHinglish()) return EngineIdentifiers::whisperLargeV3Turbo;
  // Past this point the machine lacks either GPU transcription or enough memory. The distilled
  // model is then chosen only for English input that is written out in the spoken language.
  if (hardware.hasGPUAcceleratedTranscription() && hasEnoughMemory(hardware)) {
    return EngineIdentifiers::whisperLargeV3Turbo;
  }
  if (language.inputLanguageCode == QLatin1String("en") &&
      language.outputMode == TranscriptionOutputMode::spokenLanguage) {
    return EngineIdentifiers::whisperDistilLargeV3;
  }
  return EngineIdentifiers::whisperLargeV3Turbo;
}

std::optional<VerifiedModel> recommendedModel(const HardwareProfile& hardware, const LanguageProfile& language) {
  return VerifiedModelCatalog::model(recommendedModelID(hardware, language));
}

ModelPerformanceTier recommendedTier(const HardwareProfile& hardware, const LanguageProfile& language) {
  const auto model = recommendedModel(hardware, language);
  // Balanced stands in when the catalogue has no entry for the recommended ID.
  return model ? model->tier : ModelPerformanceTier::balanced;
}

qint64 requiredStorageBytes(const VerifiedModel& model) {
  // The two terms meet at a file of 512 MiB. Below that the fixed headroom decides, so 100 MiB
  // needs 612 MiB; above it doubling decides, so 1 GiB needs 2 GiB.
  return std::max(model.fileSizeBytes * 2, model.fileSizeBytes + installationHeadroomBytes);
}

ModelRecommendation recommendation(const VerifiedModel& model, const HardwareProfile& hardware,
                                   const LanguageProfile& language) {
  using Level = ModelRecommendationLevel;
  const qint64 required = requiredStorageBytes(model);
  // Checked before anything else, so even the recommended model is reported as lacking space.
  // Having exactly the required amount free is enough.
  if (hardware.availableModelStorageBytes < required) {
    return {Level::insufficientStorage, QStringLiteral("More storage needed"),
            QStringLiteral("Keep at least ") + ByteCountText::file(required) +
                QStringLiteral(" free for a safe download and installation.")};
  }
  const bool gpu = hardware.hasGPUAcceleratedTranscription();
  if (model.id == recommendedModelID(hardware, language)) {
    // The model is still the one recommendedModelID returned, yet it is graded as supported,
    // because on such a machine this profile prefers Parakeet. This must precede the "Recommended"
    // branches, or the GPU one would claim the case.
    if (language.prefersParakeetTDTv3() && gpu && hasEnoughMemory(hardware)) {
      return {Level::supported, QStringLiteral("99-language fallback"),
              QStringLiteral("English and European dictation defaults to Parakeet TDT v3 (6.9% WER). This Whisper "
                             "model is the fallback for other languages.")};
    }
    if (model.languageCapability == ModelLanguageCapability::hinglish) {
      return {Level::recommended, QStringLiteral("Recommended"),
              QStringLiteral("Built for Hindi-English code-switching and Latin-script output.")};
    }
    if (gpu) {
      return {Level::recommended, QStringLiteral("Recommended"),
              QStringLiteral("Best accuracy for its size on this computer's GPU, and it handles every supported "
                             "language.")};
    }
    return {Level::recommended, QStringLiteral("Recommended"),
            QStringLiteral("The best accuracy this computer can transcribe without a noticeable wait.")};
  }
  // The limit is inclusive: a file of exactly 1,000,000,000 bytes is graded by tier, while one
  // byte more falls through to "Larger than needed" whatever its tier.
  if (model.fileSizeBytes <= compactModelLimitBytes) {
    switch (model.tier) {
      case ModelPerformanceTier::fast:
        return {Level::supported, QStringLiteral("Compatible"),
                QStringLiteral("Prioritizes response time for short local dictation.")};
      case ModelPerformanceTier::balanced:
        break;
      case ModelPerformanceTier::highAccuracy:
        // With a GPU, a high accuracy model leaves the switch and shares the general "Compatible"
        // text with the balanced tier.
        if (!gpu) {
          return {Level::caution, QStringLiteral("May feel slow"),
                  QStringLiteral("High Accuracy without GPU transcription can lag behind speech; manual override "
                                 "remains available.")};
        }
        break;
    }
    return {Level::supported, QStringLiteral("Compatible"),
            QStringLiteral("Offers a different speed and accuracy trade-off.")};
  }
  return {Level::caution, QStringLiteral("Larger than needed"),
          QStringLiteral("Whisper Turbo offers nearby accuracy in a fraction of the space; this remains available if "
                         "you prefer it.")};
}

}  // namespace pellumar::ModelRecommendationEngine
