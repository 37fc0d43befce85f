#include "screens/models/VoiceModelOffers.h"

#include <algorithm>

#include "pellumar/core/catalog/ModelDownloadSource.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar::app::VoiceModelOffers {

namespace {

constexpr qsizetype mostOffered = 3;

const VerifiedModel* whisperModel(const ModelsPageInputs& inputs, const QString& id) {
  for (const auto& model : inputs.whisperModels) {
    if (model.id == id) return &model;
  }
  return nullptr;
}

// As the engine registry judges a Whisper engine: it transforms and detects, so only its
// languages decide; a language only Omnilingual hears is no Whisper model's.
bool writes(const VerifiedModel& model, const LanguageProfile& profile) {
  if (LanguageCatalog::omnilingualOnlyCodes().contains(profile.inputLanguageCode)) return false;
  return profile.isCompatible(model.languageCapability);
}

// As the engine registry judges an engine that neither transforms nor detects the language: the
// spoken language itself must be on its card.
bool hears(const ModelsPageInputs& inputs, const QString& id, const LanguageProfile& profile) {
  if (profile.outputMode != TranscriptionOutputMode::spokenLanguage) return false;
  if (profile.inputLanguageCode == LanguageProfile::automaticCode) return false;
  const auto engine = std::find_if(inputs.engines.begin(), inputs.engines.end(), [&](const VerifiedEngine& entry) {
    return EngineIdentifiers::canonical(entry.descriptor.id) == id;
  });
  if (engine == inputs.engines.end()) return false;
  const auto& languages = engine->descriptor.supportedLanguages;
  return std::any_of(languages.begin(), languages.end(),
                     [&](const SupportedLanguage& language) { return language.code == profile.inputLanguageCode; });
}

}  // namespace

std::vector<Candidate> usable(const ModelsPageInputs& inputs, const LanguageProfile& profile) {
  std::vector<Candidate> list;
  const std::vector<EngineCardSpec> cards = ModelsPageRules::cards(inputs);
  for (size_t index = EngineCardSpec::formattingCardCount; index < cards.size(); ++index) {
    const EngineCardSpec& card = cards[index];
    const QString id = EngineIdentifiers::canonical(card.id);
    if (card.comingSoon || card.builtIn || !ModelsPageRules::runsHere(inputs, id)) continue;
    // A Whisper model is judged by its languages; another engine with a runner here by the
    // languages on its card, as the registry judges it.
    const VerifiedModel* model = whisperModel(inputs, id);
    if (model ? !writes(*model, profile) : !hears(inputs, id, profile)) continue;
    list.push_back({id, inputs.installedEngineIDs.contains(id) || inputs.installedModelIDs.contains(id)});
  }
  return list;
}

std::vector<Candidate> usable(const ModelManagerViewModel& manager, const LanguageProfile& profile) {
  ModelsPageInputs inputs;
  inputs.installedEngineIDs = manager.installedEngineIDs();
  inputs.installedModelIDs = manager.installedModelIDs();
  inputs.whisperModels = manager.whisperModels();
  inputs.engines = manager.engines();
  inputs.localRunners = manager.localRunners();
  inputs.unavailableReasons = manager.unavailableReasons();
  inputs.languageProfile = profile;
  inputs.hardware = manager.hardware();
  std::vector<Candidate> list = usable(inputs, profile);
  // Only what this run's downloader may fetch: an address it would refuse is no offer.
  std::erase_if(list, [&](const Candidate& candidate) {
    if (candidate.installed) return false;
    const auto& engines = manager.engines();
    const auto engine = std::find_if(engines.begin(), engines.end(), [&](const VerifiedEngine& entry) {
      return EngineIdentifiers::canonical(entry.descriptor.id) == candidate.id;
    });
    return engine == engines.end() || !engine->downloadURL || !engine->sourceRevision ||
           !ModelDownloadSource::isApproved(*engine->downloadURL, *engine->sourceRevision,
                                            engine->downloadFilename().value_or(QString()),
                                            manager.downloadTransport().hub);
  });
  return list;
}

QStringList offered(const std::vector<Candidate>& candidates, const QStringList& recommended) {
  if (candidates.empty()) return recommended.mid(0, mostOffered);
  QStringList ids;
  const auto add = [&ids](const QString& id) {
    if (ids.size() < mostOffered && !ids.contains(id)) ids << id;
  };
  for (const auto& candidate : candidates) {
    if (candidate.installed) add(candidate.id);
  }
  for (const QString& id : recommended) {
    for (const auto& candidate : candidates) {
      if (candidate.id == id) add(id);
    }
  }
  for (const auto& candidate : candidates) add(candidate.id);
  return ids;
}

}  // namespace pellumar::app::VoiceModelOffers
