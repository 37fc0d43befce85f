/*
 * Checks which engines are recommended for a language profile on given hardware, and with which
 * explanation. A profile and a hardware description pick one rule; its list of identifiers is then
 * narrowed to the usable engines of a registry. recommendation() returns the first survivor, the
 * rest and the rationale, or nothing, while fallbackOrder() returns the same survivors as a plain
 * list and names the turbo model when none is left. The fixture builds the registry from fake
 * engines whose availability a test can switch off.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/EngineRecommendationEngine.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

using platform::FakeSpeechEngine;
using namespace EngineRecommendationEngine;

// The shift is done on an unsigned 64-bit value, so multiples such as 64 * GiB are computed in 64
// bits.
constexpr quint64 GiB = 1ULL << 30;
const HardwareProfile mac(16 * GiB, 10, QStringLiteral("Apple Silicon"), 1LL << 40);
// One byte below the limit: 12 * 1073741824 is 12884901888. Together with exactlyTwelve this pins
// the comparison, so 12 GiB itself counts as enough memory.
const HardwareProfile smallMac(12884901887ULL, 8, QStringLiteral("Apple Silicon"), 1LL << 40);
const HardwareProfile exactlyTwelve(12884901888ULL, 8, QStringLiteral("Apple Silicon"), 1LL << 40);
// Has far more than 12 GiB, so only its architecture can bring it under the small-machine rule.
const HardwareProfile linuxPC(64 * GiB, 16, QStringLiteral("x86_64"), 1LL << 40);

LanguageProfile spoken(const char* code) { return {QString::fromLatin1(code), TranscriptionOutputMode::spokenLanguage}; }

// The rationales are compared as whole strings, so a reworded sentence or a lost space between two
// joined literals fails the table.
const QString R1 = QStringLiteral("Rezazaza Zavuz is retired. Whisper Large V3 Turbo remains a general multilingual fallback.");
const QString R2 = QStringLiteral(
    "Distil-Whisper is the local download for English, Whisper Large V3 Turbo for other languages. The system speech "
    "recogniser comes first where this computer has one.");
const QString R3 = QStringLiteral("Tavrino Quenby balances English accuracy, speed and download size.");
const QString R4 = QStringLiteral(
    "Parakeet Ultra makes the fewest mistakes in English and 24 other European languages. The system speech "
    "recogniser follows where this computer has one; Whisper Large V3 Turbo covers 99 languages.");
// R5a and R5b go with the same three engines in a different order: Turkish puts the turbo model
// ahead of Omnilingual, Bengali puts it after.
const QString R5a = QStringLiteral(
    "Whisper Large V3 Turbo writes this language well, punctuation included. The system speech recogniser comes first "
    "where this computer has one.");
const QString R5b = QStringLiteral(
    "Omnilingual ASR covers more than 1,600 languages. The system speech recogniser is used where this computer has "
    "one for the language.");
const QString R6 = QStringLiteral(
    "Voxtral Realtime writes 13 languages as you speak; Whisper Large V3 Turbo covers 99. The system speech recogniser "
    "comes first where this computer has one.");

class EngineRecommendationEngineTest : public ::testing::Test {
 protected:
  // The fixture and the caller share the engine, so a test can still change its availability after
  // it is added.
  std::shared_ptr<FakeSpeechEngine> add(const char* id, EngineFamily family = EngineFamily::whisper,
                                        ModelLanguageCapability capability = ModelLanguageCapability::multilingual) {
    auto engine = std::make_shared<FakeSpeechEngine>(FakeSpeechEngine::descriptorFor(QString::fromLatin1(id), family),
                                                     capability);
    engines.push_back(engine);
    return engine;
  }
  // Takes the engines added so far, with no fallback order of its own; an engine added later needs
  // a new registry.
  EngineRegistry registry() const { return EngineRegistry({engines.begin(), engines.end()}, {}); }

  // Every engine any rule names, all usable.
  void registerAll() {
    // Registration order differs from the orders in the table: apple-speech is added first, yet it
    // comes fourth for English on a large Mac. The result must therefore follow the rule's list.
    add("apple-speech", EngineFamily::systemSpeech);
    add("tavrino-quenby-en-coreml", EngineFamily::parakeetTDT, ModelLanguageCapability::english);
    add("parakeet-ultra", EngineFamily::parakeetTDT);
    add("parakeet-unified-en-coreml", EngineFamily::parakeetUnified, ModelLanguageCapability::english);
    add("parakeet-tdt-v3", EngineFamily::parakeetTDT);
    add("parakeet-tdt-v3-coreml", EngineFamily::parakeetTDT);
    add("whisper-distil-large-v3", EngineFamily::whisper, ModelLanguageCapability::english);
    add("whisper-large-v3-turbo");
    add("omnilingual-asr-1b", EngineFamily::omnilingualASR);
    add("voxtral-mini-4b-realtime", EngineFamily::voxtralRealtime);
  }

  std::vector<std::shared_ptr<FakeSpeechEngine>> engines;
};

TEST_F(EngineRecommendationEngineTest, RuleTable) {
  registerAll();
  const auto all = registry();
  struct Case {
    LanguageProfile profile;
    HardwareProfile hardware;
    QStringList order;
    QString rationale;
  };
  const Case cases[] = {
      // Hinglish is decided first, even on a machine the small-machine rule would catch.
      {LanguageProfile::hinglish(), smallMac, {"whisper-large-v3-turbo"}, R1},
      {LanguageProfile::hinglish(), linuxPC, {"whisper-large-v3-turbo"}, R1},
      // Below 12 GiB, or any architecture but Apple Silicon, for every other profile.
      {spoken("en"), smallMac, {"apple-speech", "whisper-distil-large-v3", "whisper-large-v3-turbo"}, R2},
      {spoken("en"), linuxPC, {"apple-speech", "whisper-distil-large-v3", "whisper-large-v3-turbo"}, R2},
      {spoken("de"), linuxPC, {"apple-speech", "whisper-large-v3-turbo"}, R2},
      {spoken("ja"), smallMac, {"apple-speech", "whisper-large-v3-turbo"}, R2},
      // 12 GiB and more on Apple Silicon.
      {spoken("en"), exactlyTwelve,
       {"tavrino-quenby-en-coreml", "parakeet-ultra", "parakeet-unified-en-coreml", "apple-speech", "parakeet-tdt-v3",
        "parakeet-tdt-v3-coreml", "whisper-large-v3-turbo"},
       R3},
      {spoken("de"), mac,
       {"parakeet-ultra", "apple-speech", "parakeet-tdt-v3", "parakeet-tdt-v3-coreml", "whisper-large-v3-turbo"}, R4},
      {spoken("tr"), mac, {"apple-speech", "whisper-large-v3-turbo", "omnilingual-asr-1b"}, R5a},
      {spoken("bn"), mac, {"apple-speech", "omnilingual-asr-1b", "whisper-large-v3-turbo"}, R5b},
      {spoken("xx"), mac, {"apple-speech", "omnilingual-asr-1b", "whisper-large-v3-turbo"}, R5b},
      {spoken("ja"), mac, {"apple-speech", "voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}, R6},
      {spoken("auto"), mac, {"apple-speech", "voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}, R6},
      // An English translation does not prefer Parakeet TDT v3 and English is a Voxtral language.
      {{QStringLiteral("en"), TranscriptionOutputMode::englishTranslation}, mac,
       {"apple-speech", "voxtral-mini-4b-realtime", "whisper-large-v3-turbo"}, R6},
  };
  for (const auto& c : cases) {
    const auto got = recommendation(c.profile, c.hardware, all);
    const std::string label = c.profile.id().toStdString() + " on " + c.hardware.summary().toStdString();
    // Stops the whole test here, since the next line dereferences the optional.
    ASSERT_TRUE(got.has_value()) << label;
    // The expected order is split: for Turkish the recommendation is apple-speech and its
    // fallbacks are the turbo model and omnilingual-asr-1b. fallbackOrder() must give the same
    // three unsplit.
    EXPECT_EQ(*got, EngineRecommendation(c.order.first(), c.order.mid(1), c.rationale)) << label;
    EXPECT_EQ(fallbackOrder(c.profile, c.hardware, all), c.order) << label;
  }
}

TEST_F(EngineRecommendationEngineTest, OnlyUsableEnginesAreNamed) {
  // What this desktop has: no system speech engine, so the walk goes on to the local models.
  add("apple-speech", EngineFamily::systemSpeech)->setAvailable(false);
  add("whisper-distil-large-v3", EngineFamily::whisper, ModelLanguageCapability::english);
  add("whisper-large-v3-turbo");
  EXPECT_EQ(recommendation(spoken("en"), linuxPC, registry()),
            EngineRecommendation(QStringLiteral("whisper-distil-large-v3"), {QStringLiteral("whisper-large-v3-turbo")}, R2));
  // French skips the distilled model although it is registered and usable, because the rule offers
  // that one for English alone.
  EXPECT_EQ(fallbackOrder(spoken("fr"), linuxPC, registry()), QStringList{"whisper-large-v3-turbo"});
}

TEST_F(EngineRecommendationEngineTest, ARegistryBuiltForThisDesktopTranscribesWithALocalModel) {
  auto systemEngine = add("apple-speech", EngineFamily::systemSpeech);
  systemEngine->setAvailable(false);  // no system speech engine here
  add("parakeet-ultra", EngineFamily::parakeetTDT);
  add("whisper-distil-large-v3", EngineFamily::whisper, ModelLanguageCapability::english);
  add("whisper-large-v3-turbo");
  const auto order = fallbackOrder(spoken("en"), linuxPC, registry());
  // parakeet-ultra is usable but absent, since the list for this hardware does not contain it.
  EXPECT_EQ(order, (QStringList{"whisper-distil-large-v3", "whisper-large-v3-turbo"}));

  // The computed order becomes the fallback order of a second registry over the same engines. With
  // nothing selected, it puts the distilled model ahead of parakeet-ultra, which was registered
  // earlier.
  const EngineRegistry shipped({engines.begin(), engines.end()}, order);
  auto outcome = shipped.transcribe(QUrl::fromLocalFile(QStringLiteral("/tmp/a.wav")), spoken("en"), std::nullopt,
                                    std::nullopt, {})
                     .result();
  ASSERT_TRUE(outcome.hasValue());
  EXPECT_EQ(outcome->modelID, QStringLiteral("whisper-distil-large-v3"));
  EXPECT_EQ(systemEngine->transcribeCount(), 0);
}

TEST_F(EngineRecommendationEngineTest, OnlyTheTurboModelLeftKeepsTheDecidingRationale) {
  add("whisper-large-v3-turbo");
  // R3 speaks of Tavrino Quenby, which is not registered: the rationale belongs to the rule that
  // decided, not to the engine that was found.
  EXPECT_EQ(recommendation(spoken("en"), mac, registry()),
            EngineRecommendation(QStringLiteral("whisper-large-v3-turbo"), {}, R3));
}

TEST_F(EngineRecommendationEngineTest, RulesNeverFallThrough) {
  // Rule 4 decides German on a large Mac; its list has none of the registered engines.
  add("omnilingual-asr-1b", EngineFamily::omnilingualASR);
  EXPECT_EQ(recommendation(spoken("de"), mac, registry()), std::nullopt);
  // The two functions part ways when nothing survives. fallbackOrder() still answers with the
  // turbo model, although it is not registered here, so its result is no proof that an engine can
  // run.
  EXPECT_EQ(fallbackOrder(spoken("de"), mac, registry()), QStringList{"whisper-large-v3-turbo"});
}

TEST_F(EngineRecommendationEngineTest, NoUsableEngineGivesNoRecommendation) {
  add("whisper-large-v3-turbo")->setAvailable(false);
  add("parakeet-ultra", EngineFamily::parakeetTDT)->setAvailable(false);
  EXPECT_EQ(recommendation(spoken("en"), mac, registry()), std::nullopt);
  EXPECT_EQ(fallbackOrder(spoken("en"), mac, registry()), QStringList{"whisper-large-v3-turbo"});
  EXPECT_EQ(fallbackOrder(spoken("en"), mac, EngineRegistry({}, {})), QStringList{"whisper-large-v3-turbo"});
}

TEST_F(EngineRecommendationEngineTest, IdentifiersAreComparedExactly) {
  add("whisper");  // the legacy name is not read as the turbo model here
  // German on this machine allows apple-speech and whisper-large-v3-turbo, and neither equals the
  // string whisper.
  EXPECT_EQ(recommendation(spoken("de"), linuxPC, registry()), std::nullopt);
}

}  // namespace
}  // namespace pellumar
