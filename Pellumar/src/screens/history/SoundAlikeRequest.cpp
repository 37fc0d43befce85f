/*
 * Selects the dictations whose sound-alike fixes can be looked up and pairs both texts of each
 * with the language scope that correctionScope derives from its model and language.
 */
#include "screens/history/SoundAlikeRequest.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageProfile.h"

namespace pellumar::app {

CorrectionLanguageScope correctionScope(const storage::DictationRecord& record) {
  const auto model = VerifiedModelCatalog::model(record.modelID);
  // A model the catalogue does not know counts as not Hinglish, so its record keeps the spoken
  // language's output mode.
  const bool hinglish = model && model->languageCapability == ModelLanguageCapability::hinglish;
  LanguageProfile profile;
  profile.inputLanguageCode = record.language;
  profile.outputMode = hinglish ? TranscriptionOutputMode::latinScript : TranscriptionOutputMode::spokenLanguage;
  return CorrectionLanguageScopes::forProfile(profile);
}

std::vector<storage::SoundAlikeEntry> soundAlikeRequest(const std::vector<storage::DictationRecord>& records) {
  std::vector<storage::SoundAlikeEntry> entries;
  for (const auto& record : records) {
    // Only presence is tested, so an empty text still passes; the dereferences below depend on
    // this check.
    if (!EngineIdentifiers::isParakeet(record.modelID) || !record.rawTranscript || !record.finalTranscript) continue;
    entries.push_back({record.id, *record.rawTranscript, *record.finalTranscript, correctionScope(record)});
  }
  return entries;
}

}  // namespace pellumar::app
