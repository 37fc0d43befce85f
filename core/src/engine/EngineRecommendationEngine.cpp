/*
 * Chooses which engine to recommend for a language profile on given hardware. The profile and
 * hardware select one rule, an ordered list of identifiers with a rationale, and that list is then
 * cut down to the engines the registry reports as usable. The first one left is preferred and the
 * others become its fallbacks, in the same order.
 */
#include "pellumar/core/engine/EngineRecommendationEngine.h"

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar::EngineRecommendationEngine {

namespace {

using namespace EngineIdentifiers;

struct Rule {
  QStringList preferences;
  QString rationale;
};

// The first matching condition wins, so the order of the checks is part of the result.
Rule ruleFor(const LanguageProfile& profile, const HardwareProfile& hardware) {
  const QString& code = profile.inputLanguageCode;
  if (profile.isHinglish()) {
    return {{whisperLargeV3Turbo},
            QStringLiteral("Rezazaza Zavuz is retired. Whisper Large V3 Turbo remains a general multilingual fallback.")};
  }
  // Other architectures and memory-constrained machines get this short list whatever the language,
  // so the larger choices below are reached only on Apple silicon with enough memory.
  if (hardware.architecture != QLatin1String(HardwareProfile::appleSilicon) || hardware.isMemoryConstrained()) {
    return {{systemSpeech, whisperDistilLargeV3, whisperLargeV3Turbo},
            QStringLiteral("Distil-Whisper is the local download for English, Whisper Large V3 Turbo for other "
                           "languages. The system speech recogniser comes first where this computer has one.")};
  }
  // Must come before the general check below, which would also accept English.
  if (profile.prefersParakeetTDTv3() && code == QLatin1String("en")) {
    return {{tavrinoQuenbyCoreML, parakeetUltra, parakeetUnifiedCoreML, systemSpeech, parakeetTDTv3,
             parakeetTDTv3CoreML, whisperLargeV3Turbo},
            QStringLiteral("Tavrino Quenby balances English accuracy, speed and download size.")};
  }
  if (profile.prefersParakeetTDTv3()) {
    return {{parakeetUltra, systemSpeech, parakeetTDTv3, parakeetTDTv3CoreML, whisperLargeV3Turbo},
            QStringLiteral("Parakeet Ultra makes the fewest mistakes in English and 24 other European languages. The "
                           "system speech recogniser follows where this computer has one; Whisper Large V3 Turbo "
                           "covers 99 languages.")};
  }
  // Reached by languages in neither list and not set to automatic. The catalogue's support level
  // then decides whether Whisper or Omnilingual ASR comes first.
  if (!LanguageProfile::voxtralRealtimeLanguageCodes().contains(code) && code != LanguageProfile::automaticCode &&
      !LanguageProfile::nemotronLanguageCodes().contains(code)) {
    const auto language = LanguageCatalog::language(code);
    if (language && language->supportLevel == LanguageSupportLevel::recommended) {
      return {{systemSpeech, whisperLargeV3Turbo, omnilingualASR},
              QStringLiteral("Whisper Large V3 Turbo writes this language well, punctuation included. The system "
                             "speech recogniser comes first where this computer has one.")};
    }
    return {{systemSpeech, omnilingualASR, whisperLargeV3Turbo},
            QStringLiteral("Omnilingual ASR covers more than 1,600 languages. The system speech recogniser is used "
                           "where this computer has one for the language.")};
  }
  return {{systemSpeech, voxtralRealtime, whisperLargeV3Turbo},
          QStringLiteral("Voxtral Realtime writes 13 languages as you speak; Whisper Large V3 Turbo covers 99. The "
                         "system speech recogniser comes first where this computer has one.")};
}

}  // namespace

// Gives nothing when no engine is usable, or when the usable ones are all absent from the rule.
// For English on unconstrained Apple silicon, with only whisperLargeV3Turbo and parakeetUltra
// usable, the rule's order makes parakeetUltra preferred and whisperLargeV3Turbo its fallback,
// whatever their order in the registry.
std::optional<EngineRecommendation> recommendation(const LanguageProfile& profile, const HardwareProfile& hardware,
                                                   const EngineRegistry& registry) {
  QStringList usable;
  for (const auto& engine : registry.engines()) {
    if (EngineRegistry::isUsable(*engine, profile)) usable.append(engine->descriptor().id);
  }
  if (usable.isEmpty()) return std::nullopt;

  const Rule rule = ruleFor(profile, hardware);
  QStringList available;
  for (const auto& id : rule.preferences) {
    if (usable.contains(id)) available.append(id);
  }
  if (available.isEmpty()) return std::nullopt;
  const QString preferred = available.takeFirst();
  return EngineRecommendation(preferred, available, rule.rationale);
}

// The result is never empty. Without a recommendation it names whisperLargeV3Turbo even if that
// engine is not usable, so callers still have to check usability.
QStringList fallbackOrder(const LanguageProfile& profile, const HardwareProfile& hardware,
                          const EngineRegistry& registry) {
  const auto recommended = recommendation(profile, hardware, registry);
  if (!recommended) return {whisperLargeV3Turbo};
  return QStringList{recommended->preferredEngineID} + recommended->fallbackEngineIDs;
}

}  // namespace pellumar::EngineRecommendationEngine
