/*
 * Checks which speech engines a first-time user is offered when the offer is limited to the
 * engines in a registry. Each case pairs a language profile and a machine with one of two
 * registries built from fake engines: one holding Whisper alone, the other every engine the rules
 * name. The registry decides what can run and whether an engine can write something other than the
 * spoken language; the profile and hardware decide the rest. Expected lists are compared in order,
 * so a change of ranking fails as well.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/SystemSpeechLanguages.h"
#include "pellumar/core/onboarding/OnboardingSetup.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

#include "OnboardingTestProfiles.h"

namespace pellumar {
namespace {

using platform::FakeSpeechEngine;
namespace ids = EngineIdentifiers;

// The flag tells the offer rules whether this engine can serve a profile whose output differs from
// the speech. It is set on the fake explicitly, separately from the descriptor built for the id
// and family.
EngineRegistry::Engine engine(const QString& id, EngineFamily family, bool translates) {
  auto made = std::make_shared<FakeSpeechEngine>(FakeSpeechEngine::descriptorFor(id, family));
  made->setTransformsSpokenLanguage(translates);
  return made;
}

// What runs on this desktop: the Whisper engine alone.
EngineRegistry whisperOnly() {
  return EngineRegistry({engine(ids::whisperLargeV3Turbo, EngineFamily::whisper, true)}, {ids::whisperLargeV3Turbo});
}

// Every engine the offer rules name; only Whisper writes anything but the spoken language.
EngineRegistry everyEngine() {
  return EngineRegistry({engine(ids::whisperLargeV3Turbo, EngineFamily::whisper, true),
                         engine(ids::tavrinoQuenbyCoreML, EngineFamily::parakeetTDT, false),
                         engine(ids::parakeetUltra, EngineFamily::parakeetTDT, false),
                         engine(ids::systemSpeech, EngineFamily::systemSpeech, false),
                         engine(ids::parakeetUnified, EngineFamily::parakeetUnified, false),
                         engine(ids::voxtralRealtime, EngineFamily::voxtralRealtime, false),
                         engine(ids::nemotronSpeech, EngineFamily::parakeetTDT, false),
                         engine(ids::omnilingualASR, EngineFamily::omnilingualASR, false)},
                        {ids::whisperLargeV3Turbo});
}

struct OfferCase {
  const char* name;
  LanguageProfile profile;
  HardwareProfile hardware;
  // Chooses the registry: true for all the engines, false for Whisper alone.
  bool everyEngineRuns;
  // Best offer first; an empty list means that nothing suitable can run, with no fallback engine
  // put in its place.
  QStringList offered;
};

TEST(OnboardingOfferTest, OffersOnlyEnginesThatRunHereAndWriteTheProfile) {
  const QSet<QString> systemLanguages = SystemSpeechLanguages::recogniserLanguages();
  // The pairs isolate one input each. "automatic" and "automatic into English" differ only in
  // output mode, and the second loses parakeet-ultra, whose fake does not transform the language.
  // English gives Whisper on the PC registry but three other engines when all are present.
  const OfferCase cases[] = {
      // This desktop: Whisper is what every profile it can write is offered.
      {"Hinglish", LanguageProfile::hinglish(), linuxPC, false, {"whisper-large-v3-turbo"}},
      {"automatic", spoken("auto"), linuxPC, false, {"whisper-large-v3-turbo"}},
      {"English", spoken("en"), linuxPC, false, {"whisper-large-v3-turbo"}},
      {"spoken Hindi", spoken("hi"), linuxPC, false, {"whisper-large-v3-turbo"}},
      {"no engine here writes Zulu", spoken("zu"), linuxPC, false, {}},
      // With every engine the rules name, their own order holds.
      {"Hinglish, every engine", LanguageProfile::hinglish(), mac8, true, {"whisper-large-v3-turbo"}},
      {"automatic, every engine", spoken("auto"), mac8, true, {"whisper-large-v3-turbo", "parakeet-ultra"}},
      {"English on 8 GiB, every engine", spoken("en"), mac8, true,
       {"parakeet-ultra", "apple-speech", "parakeet-unified-en"}},
      {"spoken Hindi, every engine", spoken("hi"), mac8, true, {"voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}},
      {"Zulu, every engine", spoken("zu"), mac8, true, {"omnilingual-asr-1b"}},
      // A translation is never offered an engine that only writes what was spoken.
      {"automatic into English", {QStringLiteral("auto"), TranscriptionOutputMode::englishTranslation}, mac8, true,
       {"whisper-large-v3-turbo"}},
      {"German into English", {QStringLiteral("de"), TranscriptionOutputMode::englishTranslation}, mac8, true,
       {"whisper-large-v3-turbo"}},
  };
  for (const auto& c : cases) {
    const EngineRegistry registry = c.everyEngineRuns ? everyEngine() : whisperOnly();
    // The system speech languages are passed in full even for the PC cases, so it is the registry
    // that keeps apple-speech out of those lists. No engine is being retained here.
    EXPECT_EQ(OnboardingSetup::offeredEngineIDs(c.profile, systemLanguages, c.hardware, std::nullopt, registry), c.offered)
        << c.name;
  }
}

}  // namespace
}  // namespace pellumar
