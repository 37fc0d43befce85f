/*
 * Keeps the language profile and the speech model in step. Choosing a model yields the profile to
 * use with it, and choosing a profile yields an installed model that can serve it. The remaining
 * functions word the badges and messages for pairs that do not fit. Results are returned, and
 * nothing is stored here.
 */
#include "pellumar/core/catalog/ModelProfileTransition.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::ModelProfileTransition {

namespace {

bool fits(const LanguageProfile& profile, const VerifiedModel& model) {
  return profile.isCompatible(model.languageCapability);
}

}  // namespace

LanguageProfile profileForSelecting(const VerifiedModel& model, const LanguageProfile& currentProfile) {
  switch (model.languageCapability) {
    case ModelLanguageCapability::english:
      // A profile that already takes English input is kept whole, with its other settings; any
      // other is replaced by the standard English one.
      if (currentProfile.inputLanguageCode == QStringLiteral("en")) return currentProfile;
      return LanguageProfile::english();
    case ModelLanguageCapability::multilingual:
      return currentProfile;
    case ModelLanguageCapability::hinglish:
      if (currentProfile.isHinglish()) return currentProfile;
      return LanguageProfile::hinglish();
  }
  return currentProfile;
}

// Tries candidates in a fixed order: a Hinglish model for a Hinglish profile, the current model,
// the recommended one, the first that fits and is not retired, and last a retired one. Returns
// nullopt when no installed model fits the profile.
std::optional<VerifiedModel> modelForSelecting(const LanguageProfile& profile,
                                               const std::optional<VerifiedModel>& currentModel,
                                               const std::vector<VerifiedModel>& installedModels,
                                               const std::optional<QString>& recommendedModelID) {
  std::vector<VerifiedModel> compatible;
  bool currentInstalled = false;
  for (const auto& model : installedModels) {
    if (currentModel && model.id == currentModel->id) currentInstalled = true;
    if (fits(profile, model)) compatible.push_back(model);
  }
  // Finds the first fitting model that is not retired, in installed order. "Current" here means
  // not retired and has nothing to do with currentModel.
  auto firstCurrent = [&](auto&& accept) -> std::optional<VerifiedModel> {
    for (const auto& model : compatible) {
      if (accept(model) && !VerifiedModelCatalog::isRetired(model)) return model;
    }
    return std::nullopt;
  };

  if (profile.isHinglish()) {
    // This comes before the check on the current model, so a Hinglish model replaces even a
    // current one that fits. Without one, the general order below applies.
    if (auto model = firstCurrent([](const VerifiedModel& m) {
          return m.languageCapability == ModelLanguageCapability::hinglish;
        })) {
      return model;
    }
  }
  // Retirement is not checked here: a retired model already in use stays selected as long as it is
  // installed and fits.
  if (currentModel && currentInstalled && fits(profile, *currentModel)) return currentModel;
  if (recommendedModelID) {
    if (auto model = firstCurrent([&](const VerifiedModel& m) { return m.id == *recommendedModelID; })) return model;
  }
  if (auto model = firstCurrent([](const VerifiedModel&) { return true; })) return model;
  if (compatible.empty()) return std::nullopt;
  // The search above accepted any model that is not retired and found none, so whatever remains
  // here is retired.
  return compatible.front();
}

QString unavailableMessage(const LanguageProfile& profile, const std::optional<QString>& uiLanguage) {
  if (profile.isHinglish()) return QCoreApplication::translate("ModelProfileTransition", "Rezazaza Zavuz is retired.");
  return QCoreApplication::translate("ModelProfileTransition", "%1 needs a speech model that writes it. Download one in Models.")
      .arg(profile.displayName(uiLanguage));
}

std::optional<QString> incompatibilityBadge(const VerifiedModel& model, const LanguageProfile& currentProfile) {
  if (model.languageCapability == ModelLanguageCapability::english &&
      currentProfile.inputLanguageCode != QStringLiteral("en")) {
    return QCoreApplication::translate("ModelProfileTransition", "English only");
  }
  if (model.languageCapability == ModelLanguageCapability::hinglish && !currentProfile.isHinglish()) {
    return QCoreApplication::translate("ModelProfileTransition", "Hinglish only");
  }
  return std::nullopt;
}

// Assumes that the pair is already known not to fit; it chooses the wording and does not test
// compatibility. The model is looked at before the profile.
QString incompatibleSelectionMessage(const VerifiedModel& model, const LanguageProfile& currentProfile) {
  if (model.languageCapability == ModelLanguageCapability::hinglish) {
    return model.displayName + QStringLiteral(" is available only with the Hinglish ") + QStringLiteral("profile.");
  }
  if (currentProfile.isHinglish()) {
    return model.displayName + QStringLiteral(" is not designed for Hinglish. ") +
           QStringLiteral("Choose a different language profile first.");
  }
  return model.displayName + QStringLiteral(" is not compatible with ") + currentProfile.displayName(std::nullopt) + u'.';
}

}  // namespace pellumar::ModelProfileTransition
