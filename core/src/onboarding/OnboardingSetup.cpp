/*
 * Ranks the speech engines to offer for a language profile and tells when the intended one is
 * ready. The first overload ranks by language and hardware alone; the second keeps those that the
 * registry can run for the profile. Order is preference, and no list exceeds three entries.
 */
#include "pellumar/core/onboarding/OnboardingSetup.h"

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguageCatalog.h"

namespace pellumar {

namespace OnboardingSetup {

QStringList offeredEngineIDs(const LanguageProfile& profile, const QSet<QString>& systemSpeechLanguages,
                             const HardwareProfile& hardware, const std::optional<QString>& retainingEngineID) {
  using namespace EngineIdentifiers;
  const QString& code = profile.inputLanguageCode;
  // Hinglish and automatic detection return early, since the checks by language code below do not
  // fit them.
  if (profile.isHinglish()) return {whisperLargeV3Turbo};
  if (code == LanguageProfile::automaticCode) return {whisperLargeV3Turbo, parakeetUltra};

  const bool tdt = LanguageProfile::parakeetTDTv3LanguageCodes().contains(code);
  const bool voxtral = LanguageProfile::voxtralRealtimeLanguageCodes().contains(code);
  const bool nemotron = LanguageProfile::nemotronLanguageCodes().contains(code);
  const bool english = code == QLatin1String("en");

  QStringList offered;
  if (english && profile.prefersParakeetTDTv3() && hardware.architecture == QLatin1String(HardwareProfile::appleSilicon) &&
      !hardware.isMemoryConstrained()) {
    offered.append(tavrinoQuenbyCoreML);
  }
  if (tdt) offered.append(parakeetUltra);
  if (systemSpeechLanguages.contains(code)) offered.append(systemSpeech);
  if (english) offered.append(parakeetUnified);
  if (voxtral) offered.append(voxtralRealtime);
  // Membership in the Nemotron set alone skips the Whisper and omnilingual branch, even when TDT
  // support keeps nemotronSpeech off the list.
  if (nemotron) {
    if (!tdt) offered.append(nemotronSpeech);
  } else if (!tdt && !voxtral) {
    if (LanguageCatalog::isWhisperRecommended(code)) offered.append(whisperLargeV3Turbo);
    offered.append(omnilingualASR);
  }
  // Adds Whisper as an alternative to a lone engine: a code found only in the Voxtral set gives
  // voxtralRealtime, then whisperLargeV3Turbo.
  if (offered.size() <= 1 && !LanguageCatalog::omnilingualOnlyCodes().contains(code) &&
      !offered.contains(whisperLargeV3Turbo)) {
    offered.append(whisperLargeV3Turbo);
  }
  if (offered.isEmpty()) return offered;
  // Keeps the retained engine from being cut off. If English is in the TDT and system speech sets,
  // parakeetUnified stands fourth, so it takes the third place here.
  if (offered.first() == tavrinoQuenbyCoreML && retainingEngineID == parakeetUnified) {
    return offered.mid(0, 2) + QStringList{parakeetUnified};
  }
  return offered.mid(0, 3);
}

QStringList offeredEngineIDs(const LanguageProfile& profile, const QSet<QString>& systemSpeechLanguages,
                             const HardwareProfile& hardware, const std::optional<QString>& retainingEngineID,
                             const EngineRegistry& runnable) {
  QStringList writers;
  for (const auto& engine : runnable.engines()) {
    // Canonical IDs let these match the ranked list, and engines that share one are entered once.
    const QString id = EngineIdentifiers::canonical(engine->descriptor().id);
    if (!writers.contains(id) && EngineRegistry::isCompatible(*engine, profile)) writers.append(id);
  }
  QStringList offered;
  for (const QString& id : offeredEngineIDs(profile, systemSpeechLanguages, hardware, retainingEngineID)) {
    if (writers.contains(id)) offered.append(id);
  }
  // When no ranked engine can run, the first three compatible ones in registry order stand in. The
  // result is empty only if none is compatible.
  return offered.isEmpty() ? writers.mid(0, 3) : offered;
}

// Selection and preparation must both name the intended engine; an empty optional matches no ID,
// so it counts as not ready.
bool isEngineReady(const QString& intendedID, const std::optional<QString>& selectedID,
                   const std::optional<QString>& preparedID, bool isDownloading, bool isAvailable) {
  return !isDownloading && isAvailable && selectedID == intendedID && preparedID == intendedID;
}

}  // namespace OnboardingSetup

}  // namespace pellumar
