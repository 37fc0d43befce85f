#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelPerformanceTier.h"
#include "pellumar/core/catalog/ModelRecommendation.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// Which Whisper model of the catalogue to recommend for a machine and a language profile, and the
// label of every catalogue model on the Models page. Pure functions: they never read the disk.
namespace pellumar::ModelRecommendationEngine {

// "whisper-large-v3-turbo", or "whisper-distil-large-v3" for plain English dictation on a machine
// below 12 GiB or without GPU transcription.
QString recommendedModelID(const HardwareProfile& hardware, const LanguageProfile& language);
std::optional<VerifiedModel> recommendedModel(const HardwareProfile& hardware, const LanguageProfile& language);
// The recommended entry's tier; balanced when the catalogue has no such entry.
ModelPerformanceTier recommendedTier(const HardwareProfile& hardware, const LanguageProfile& language);
ModelRecommendation recommendation(const VerifiedModel& model, const HardwareProfile& hardware,
                                   const LanguageProfile& language);

// The free space a model needs for a safe download and installation: twice its size, and at
// least its size plus 512 MiB.
qint64 requiredStorageBytes(const VerifiedModel& model);

}  // namespace pellumar::ModelRecommendationEngine
