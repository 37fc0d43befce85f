/*
 * Checks the first-run flow: whether it should be shown, which engines it offers, when an engine
 * counts as ready, and which test attempt may report back. Completion is worked out from a stored
 * answer first, then from an unfinished step, then from settings left by earlier use. isComplete
 * only reads, while shouldPresent also stores the answer it reached, so the order of those calls
 * matters in the tests. The stores live in memory and are created anew for each case.
 */
#include <gtest/gtest.h>

#include "pellumar/core/language/SystemSpeechLanguages.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/onboarding/OnboardingSetup.h"
#include "pellumar/core/onboarding/OnboardingTestSession.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

#include "OnboardingTestProfiles.h"

namespace pellumar {
namespace {


const HardwareProfile mac16(16 * GiB, 10, QStringLiteral("Apple Silicon"), 1LL << 40);
// Exactly 12 GiB (12 * 1073741824 bytes), paired with a machine one byte smaller to pin the memory
// limit as inclusive.
const HardwareProfile macTwelve(12884901888ULL, 8, QStringLiteral("Apple Silicon"), 1LL << 40);
const HardwareProfile macBelowTwelve(12884901887ULL, 8, QStringLiteral("Apple Silicon"), 1LL << 40);

TEST(OnboardingPreferencesTest, FreshStoreShowsTheFlowAndRemembersThat) {
  InMemorySettingsStore defaults;
  // Asked before shouldPresent, which writes to the store.
  EXPECT_FALSE(OnboardingPreferences::isComplete(defaults, defaults));
  EXPECT_TRUE(OnboardingPreferences::shouldPresent(defaults, defaults));
  // boolValue returns an optional, and an empty one does not equal false, so this proves that
  // false was actually written.
  EXPECT_EQ(defaults.boolValue(QStringLiteral("Pellumar.onboarding.completed.v1")), false);
  OnboardingPreferences::complete(defaults);
  // The false stored above does not stick: completing replaces it, and a reset brings the flow
  // back.
  EXPECT_FALSE(OnboardingPreferences::shouldPresent(defaults, defaults));
  OnboardingPreferences::reset(defaults);
  EXPECT_TRUE(OnboardingPreferences::shouldPresent(defaults, defaults));
}

TEST(OnboardingPreferencesTest, EarlierSetUpCountsAsCompletedUnlessAFlowIsUnderWay) {
  // Each key gets its own store, which shows that any one of them is enough by itself.
  for (const auto& key : OnboardingPreferences::earlierSetupKeys) {
    InMemorySettingsStore defaults;
    // The value need not be meaningful, since the presence of the key is what counts.
    defaults.setString(key, QStringLiteral("x"));
    EXPECT_TRUE(OnboardingPreferences::isComplete(defaults, defaults)) << key.toStdString();
    EXPECT_FALSE(OnboardingPreferences::shouldPresent(defaults, defaults)) << key.toStdString();
    // shouldPresent has stored the inferred answer, so later calls no longer depend on the earlier
    // settings.
    EXPECT_EQ(defaults.boolValue(OnboardingPreferences::completionKey), true) << key.toStdString();
  }
  InMemorySettingsStore inProgress;
  // A saved step means a flow was started and not finished. It outweighs the language setting,
  // which that same flow may have written.
  inProgress.setInteger(QStringLiteral("pellumar.onboarding.step"), 3);
  inProgress.setString(QStringLiteral("Pellumar.languageProfile"), QStringLiteral("x"));
  EXPECT_FALSE(OnboardingPreferences::isComplete(inProgress, inProgress));
  // A stored answer wins over every inference and is not rewritten.
  inProgress.setBool(OnboardingPreferences::completionKey, true);
  EXPECT_TRUE(OnboardingPreferences::isComplete(inProgress, inProgress));
  EXPECT_FALSE(OnboardingPreferences::shouldPresent(inProgress, inProgress));
}

// Under a test identity the two stores differ: the step and the dictation shortcut are read from
// the standard store, the other keys from the identity store, and not the other way round.
TEST(OnboardingPreferencesTest, EachKeyIsLookedUpInItsOwnStore) {
  struct Case {
    const char* name;
    QString key;
    bool inStandardStore;
    bool complete;
  };
  const Case cases[] = {
      {"shortcut in the standard store", OnboardingPreferences::earlierSetupStandardKey, true, true},
      {"shortcut in the identity store", OnboardingPreferences::earlierSetupStandardKey, false, false},
      {"language in the identity store", QString(LanguagePreferences::preferenceKey), false, true},
      {"language in the standard store", QString(LanguagePreferences::preferenceKey), true, false},
  };
  // Exactly one store holds the key, so reading the wrong one turns the expected answer round.
  for (const Case& c : cases) {
    InMemorySettingsStore identity;
    InMemorySettingsStore standard;
    (c.inStandardStore ? standard : identity).setString(c.key, QStringLiteral("x"));
    EXPECT_EQ(OnboardingPreferences::isComplete(identity, standard), c.complete) << c.name;
  }
  InMemorySettingsStore identity;
  InMemorySettingsStore standard;
  identity.setString(QString(LanguagePreferences::preferenceKey), QStringLiteral("x"));
  identity.setInteger(OnboardingPreferences::stepKey, 2);
  EXPECT_TRUE(OnboardingPreferences::isComplete(identity, standard)) << "a step in the identity store is not read";
  // The same step now sits in the standard store, where it is read, and the answer changes from
  // complete to incomplete.
  standard.setInteger(OnboardingPreferences::stepKey, 2);
  EXPECT_FALSE(OnboardingPreferences::isComplete(identity, standard)) << "a first run under way";
  // Neither isComplete call stored anything, not even the one that returned true. Had it done so,
  // the stored answer would have overridden the step.
  EXPECT_FALSE(identity.contains(OnboardingPreferences::completionKey));
  EXPECT_TRUE(OnboardingPreferences::shouldPresent(identity, standard));
  // The answer is written to the identity store alone, although the step that decided it came from
  // the standard one.
  EXPECT_EQ(identity.boolValue(OnboardingPreferences::completionKey), false);
  EXPECT_FALSE(standard.contains(OnboardingPreferences::completionKey));
}

// These calls pass no registry, so the lists show the ranking by language, memory and system
// speech support without regard to what can run. That is why the PC case lists engines besides
// Whisper, and why translation into English keeps parakeet-ultra.
TEST(OnboardingSetupTest, OfferedEngines) {
  const QSet<QString> systemLanguages = SystemSpeechLanguages::recogniserLanguages();
  const QSet<QString> none;
  struct Case {
    LanguageProfile profile;
    QSet<QString> appleLanguages;
    HardwareProfile hardware;
    // An engine that should stay on offer. For English on 16 GiB it takes the third place from
    // apple-speech; where it is listed already, as just below 12 GiB, the list does not change.
    std::optional<QString> retaining;
    QStringList offered;
  };
  // No list is longer than three. English shows the memory limit: tavrino-quenby-en-coreml leads
  // at 12 GiB and is gone one byte below. An unknown code such as "xx" still gets offers, while
  // "zu" stays at a single entry because Whisper is not added for it.
  const Case cases[] = {
      {LanguageProfile::hinglish(), systemLanguages, mac16, std::nullopt, {"whisper-large-v3-turbo"}},
      // Hindi as spoken follows the general steps: a Voxtral language, Whisper added to a single entry.
      {spoken("hi"), none, mac16, std::nullopt, {"voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}},
      {spoken("auto"), systemLanguages, mac16, std::nullopt, {"whisper-large-v3-turbo", "parakeet-ultra"}},
      {{QStringLiteral("auto"), TranscriptionOutputMode::englishTranslation}, systemLanguages, mac16, std::nullopt,
       {"whisper-large-v3-turbo", "parakeet-ultra"}},
      {spoken("en"), systemLanguages, mac16, std::nullopt, {"tavrino-quenby-en-coreml", "parakeet-ultra", "apple-speech"}},
      {spoken("en"), systemLanguages, mac16, QStringLiteral("parakeet-unified-en"),
       {"tavrino-quenby-en-coreml", "parakeet-ultra", "parakeet-unified-en"}},
      {spoken("en"), systemLanguages, macTwelve, std::nullopt, {"tavrino-quenby-en-coreml", "parakeet-ultra", "apple-speech"}},
      {spoken("en"), systemLanguages, mac8, std::nullopt, {"parakeet-ultra", "apple-speech", "parakeet-unified-en"}},
      {spoken("en"), systemLanguages, macBelowTwelve, QStringLiteral("parakeet-unified-en"),
       {"parakeet-ultra", "apple-speech", "parakeet-unified-en"}},
      // This desktop: no Apple Silicon and no system speech engine.
      {spoken("en"), none, linuxPC, std::nullopt, {"parakeet-ultra", "parakeet-unified-en", "voxtral-mini-4b-realtime"}},
      {spoken("ja"), systemLanguages, mac16, std::nullopt,
       {"apple-speech", "voxtral-mini-4b-realtime", "nemotron-speech-multilingual"}},
      {spoken("ar"), none, mac16, std::nullopt, {"voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}},
      {spoken("de"), systemLanguages, mac16, std::nullopt, {"parakeet-ultra", "apple-speech", "voxtral-mini-4b-realtime"}},
      {spoken("tr"), none, mac16, std::nullopt, {"whisper-large-v3-turbo", "omnilingual-asr-1b"}},
      {spoken("bn"), none, mac16, std::nullopt, {"omnilingual-asr-1b", "whisper-large-v3-turbo"}},
      {spoken("xx"), none, mac16, std::nullopt, {"omnilingual-asr-1b", "whisper-large-v3-turbo"}},
      {spoken("zu"), none, mac16, std::nullopt, {"omnilingual-asr-1b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OnboardingSetup::offeredEngineIDs(c.profile, c.appleLanguages, c.hardware, c.retaining), c.offered)
        << c.profile.id().toStdString() << " on " << c.hardware.summary().toStdString();
  }
}

TEST(OnboardingSetupTest, EngineReadiness) {
  const QString id = QStringLiteral("parakeet-ultra");
  // The one ready combination: all three ids agree, the first flag is false and the second true.
  // Each line below changes a single argument, and a missing id counts as a mismatch.
  EXPECT_TRUE(OnboardingSetup::isEngineReady(id, id, id, false, true));
  EXPECT_FALSE(OnboardingSetup::isEngineReady(id, id, id, true, true));
  EXPECT_FALSE(OnboardingSetup::isEngineReady(id, id, id, false, false));
  EXPECT_FALSE(OnboardingSetup::isEngineReady(id, std::nullopt, id, false, true));
  EXPECT_FALSE(OnboardingSetup::isEngineReady(id, id, std::nullopt, false, true));
  EXPECT_FALSE(OnboardingSetup::isEngineReady(id, id, QStringLiteral("apple-speech"), false, true));
}

TEST(OnboardingTestSessionTest, AcceptsOnlyTheRunningAttempt) {
  OnboardingTestSession session;
  const QUuid stray = QUuid::createUuid();
  // With no attempt running, no id is accepted.
  EXPECT_FALSE(session.accepts(stray));
  const QUuid first = session.begin();
  EXPECT_TRUE(session.accepts(first));
  // Beginning again replaces the running attempt, so a late result from the first one is turned
  // away.
  const QUuid second = session.begin();
  EXPECT_FALSE(session.accepts(first));
  EXPECT_TRUE(session.accepts(second));
  session.end();
  EXPECT_FALSE(session.accepts(second));
  // Ending clears the id, which is what makes the last attempt's results unacceptable too.
  EXPECT_EQ(session.id, std::nullopt);
}

TEST(SystemSpeechLanguagesTest, TenLanguages) {
  // Base codes without regions; Cantonese ("yue") is listed apart from "zh". The comparison is
  // between sets, so order plays no part.
  EXPECT_EQ(SystemSpeechLanguages::recogniserLanguages(),
            (QSet<QString>{"en", "de", "fr", "es", "it", "pt", "ja", "ko", "zh", "yue"}));
}

}  // namespace
}  // namespace pellumar
