#pragma once

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageProfile.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/settings/SettingsStore.h"
#include "pellumar/core/catalog/VerifiedModel.h"

// Keeps the selected Whisper model and the language profile consistent: an English-only model
// cannot serve a German profile, and a Hinglish model serves only the Hinglish profile.
namespace pellumar::ModelProfileTransition {

// Runs the preparation (building the verified configuration and the engine) and, only when it
// succeeds, stores the model's identifier and then the profile. A failure stores nothing.
template <typename Prepare>
auto prepareAndCommit(const VerifiedModel& model, const LanguageProfile& profile, SettingsStore& defaults,
                      Prepare&& prepare) -> std::invoke_result_t<Prepare&> {
  auto prepared = prepare();
  if (!prepared) return prepared;
  ModelSelectionPreferences::save(model, defaults);
  LanguagePreferences::save(profile, defaults);
  return prepared;
}

// The profile to switch to when the user selects this model.
LanguageProfile profileForSelecting(const VerifiedModel& model, const LanguageProfile& currentProfile);

// The installed model to use after the profile changed; nothing when no installed model fits.
std::optional<VerifiedModel> modelForSelecting(const LanguageProfile& profile,
                                               const std::optional<VerifiedModel>& currentModel,
                                               const std::vector<VerifiedModel>& installedModels,
                                               const std::optional<QString>& recommendedModelID);

// Shown when no installed model fits the profile; the interface language names the language.
QString unavailableMessage(const LanguageProfile& profile, const std::optional<QString>& uiLanguage = std::nullopt);
// "English only" or "Hinglish only" on a model card that does not fit; nothing when it fits.
std::optional<QString> incompatibilityBadge(const VerifiedModel& model, const LanguageProfile& currentProfile);
// Shown when the user picks a model that does not fit the active profile. Plain text: not
// translated, the profile named in English.
QString incompatibleSelectionMessage(const VerifiedModel& model, const LanguageProfile& currentProfile);

}  // namespace pellumar::ModelProfileTransition
