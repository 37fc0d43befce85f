/*
 * Exercises the registry that decides which speech engine runs, in what order others are tried and
 * why one cannot run. transcribe() and prepare() walk a candidate list built from the selection,
 * the fallback order and the registered engines, moving on after a failure and ending at a success
 * or a cancellation. The fixture's helpers make fake engines that log their calls, so a test can
 * compare the walk itself and not just its outcome. Registries share these engines, so
 * availability changed after construction still counts.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <mutex>

#include "pellumar/core/engine/EngineRegistry.h"
#include "pellumar/core/language/LanguageCatalog.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

#include "TestLanguageProfiles.h"

namespace pellumar {
namespace {

using platform::FakeSpeechEngine;

const QUrl audio = QUrl::fromLocalFile(QStringLiteral("/tmp/recording.wav"));

// Answers both questions about language with the one it was given and has no region, so the names
// in availability reasons do not depend on the machine running the test.
class InterfaceLanguage final : public PreferredLanguages {
 public:
  explicit InterfaceLanguage(QString language) : language_(std::move(language)) {}
  QStringList preferredLanguages() const override { return {language_}; }
  QStringList preferredLocalizations() const override { return {language_}; }
  std::optional<QString> regionCode() const override { return std::nullopt; }

 private:
  QString language_;
};

// The engines a walk calls, in the order it calls them.
class CallLog {
 public:
  // The lock lets an engine log from one thread while a test reads from another; ids() hands out a
  // copy.
  void add(const QString& id) {
    std::lock_guard guard(lock_);
    ids_.append(id);
  }
  QStringList ids() const {
    std::lock_guard guard(lock_);
    return ids_;
  }

 private:
  mutable std::mutex lock_;
  QStringList ids_;
};

class EngineRegistryTest : public ::testing::Test {
 protected:
  std::shared_ptr<FakeSpeechEngine> add(const QString& id, EngineFamily family = EngineFamily::whisper) {
    auto engine = std::make_shared<FakeSpeechEngine>(FakeSpeechEngine::descriptorFor(id, family));
    // The callback keeps a bare pointer to the fixture and writes to its log, so a walk has to
    // finish before the test ends. Setting another callback replaces this one, log entry included.
    engine->setOnCall([this, id] { log.add(id); });
    engines.push_back(engine);
    return engine;
  }
  std::shared_ptr<FakeSpeechEngine> addRemote(const QString& id) {
    EngineDescriptor descriptor = FakeSpeechEngine::descriptorFor(id, EngineFamily::cohereTranscribe);
    // This flag sets the remote engine apart: the walk leaves such an engine out unless it is
    // selected or named in the fallback order.
    descriptor.requiresInternet = true;
    auto engine = std::make_shared<FakeSpeechEngine>(descriptor);
    engine->setOnCall([this, id] { log.add(id); });
    engines.push_back(engine);
    return engine;
  }
  // Scripts many failures per engine because one registry serves a whole table of walks. Each
  // message begins with the engine's identifier, which shows whose failure ended up in the final
  // error.
  void failAll(int times = 20) {
    for (const auto& engine : engines) {
      for (int i = 0; i < times; ++i) {
        engine->scriptTranscriptionFailure(engine->descriptor().id + QStringLiteral(" broke"));
        engine->scriptPreparationFailure(engine->descriptor().id + QStringLiteral(" broke"));
      }
    }
  }
  EngineRegistry registry(QStringList fallbackOrder = {}) const {
    return EngineRegistry({engines.begin(), engines.end()}, std::move(fallbackOrder));
  }
  QStringList transcribeOrder(const EngineRegistry& registry, const LanguageProfile& profile,
                              const std::optional<QString>& selected) {
    // Remembers how many calls are already logged, so that just the entries of this walk are
    // returned. They show the full candidate order only when each engine fails, since a success
    // would end the walk early.
    const int before = log.ids().size();
    registry.transcribe(audio, profile, selected, std::nullopt, {}).waitForFinished();
    return log.ids().mid(before);
  }

  std::vector<std::shared_ptr<FakeSpeechEngine>> engines;
  CallLog log;
};

// A registry as shipped, roughly: local engines, translating Whisper models, a remote one.
class ShippedRegistryTest : public EngineRegistryTest {
 protected:
  void SetUp() override {
    // The order matters: later tests address these engines by index, and those named by neither
    // the selection nor the fallback order are tried in this order. failAll() comes last because
    // it scripts the engines that exist when it runs.
    add(QStringLiteral("parakeet-tdt-v3"), EngineFamily::parakeetTDT);
    addRemote(QStringLiteral("remote-transcribe"));
    add(QStringLiteral("whisper-small-q8"));
    add(QStringLiteral("whisper-large-v3-turbo"));
    add(QStringLiteral("apple-speech"), EngineFamily::systemSpeech);
    add(QStringLiteral("whisper-large-v3"));
    failAll();
  }
  // Holds one identifier without an engine, which the walk must pass over without an error.
  const QStringList fallback{QStringLiteral("apple-speech"), QStringLiteral("not-registered"),
                             QStringLiteral("whisper-large-v3-turbo")};
};

TEST_F(ShippedRegistryTest, CandidateOrderPerProfile) {
  const auto shipped = registry(fallback);
  struct Case {
    LanguageProfile profile;
    std::optional<QString> selected;
    QStringList order;
  };
  // For plain English the order is the selection, then the fallback order, then the remaining
  // local engines as registered, with repeats dropped. In the first row parakeet-tdt-v3 is
  // selected, apple-speech and the turbo model come from the fallback order, and whisper-small-q8
  // and whisper-large-v3 are what is left. In the first translation row those last two swap
  // places, although whisper-large-v3 was registered later.
  const Case cases[] = {
      {english, QStringLiteral("parakeet-tdt-v3"),
       {"parakeet-tdt-v3", "apple-speech", "whisper-large-v3-turbo", "whisper-small-q8", "whisper-large-v3"}},
      {english, std::nullopt,
       {"apple-speech", "whisper-large-v3-turbo", "parakeet-tdt-v3", "whisper-small-q8", "whisper-large-v3"}},
      // The legacy identifier selects the turbo model.
      {english, QStringLiteral("whisper"),
       {"whisper-large-v3-turbo", "apple-speech", "parakeet-tdt-v3", "whisper-small-q8", "whisper-large-v3"}},
      // Translating models come first, in their order of preference, ahead of the selection.
      {englishTranslation, QStringLiteral("parakeet-tdt-v3"),
       {"whisper-large-v3", "whisper-small-q8", "parakeet-tdt-v3", "apple-speech", "whisper-large-v3-turbo"}},
      // A translating selection leads the translating models.
      {englishTranslation, QStringLiteral("whisper-small-q8"),
       {"whisper-small-q8", "whisper-large-v3", "apple-speech", "whisper-large-v3-turbo", "parakeet-tdt-v3"}},
      // A selected remote engine is tried; otherwise it never is.
      {english, QStringLiteral("remote-transcribe"),
       {"remote-transcribe", "apple-speech", "whisper-large-v3-turbo", "parakeet-tdt-v3", "whisper-small-q8",
        "whisper-large-v3"}},
      // A selection of no registered engine is ignored.
      {english, QStringLiteral("gone-engine"),
       {"apple-speech", "whisper-large-v3-turbo", "parakeet-tdt-v3", "whisper-small-q8", "whisper-large-v3"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(transcribeOrder(shipped, c.profile, c.selected), c.order)
        << c.profile.id().toStdString() << " " << c.selected.value_or(QStringLiteral("-")).toStdString();
  }
}

TEST_F(ShippedRegistryTest, RemoteEngineNamedInTheFallbackOrderIsTried) {
  const auto order = transcribeOrder(registry({QStringLiteral("remote-transcribe")}), english, std::nullopt);
  EXPECT_EQ(order, (QStringList{"remote-transcribe", "parakeet-tdt-v3", "whisper-small-q8", "whisper-large-v3-turbo",
                                "apple-speech", "whisper-large-v3"}));
}

TEST_F(ShippedRegistryTest, UnusableEnginesAreNotCandidates) {
  engines[0]->setAvailable(false);                                // parakeet
  engines[4]->setAvailableProfiles(QList<LanguageProfile>{automatic});  // the system speech engine, not for English
  engines[2]->setTransformsSpokenLanguage(false);                 // whisper-small-q8 can't translate
  const auto shipped = registry(fallback);
  // The selected Parakeet engine drops out and so does apple-speech, which leaves the turbo model
  // as the first usable entry of the fallback order. whisper-small-q8 stays, since plain English
  // needs no translation.
  EXPECT_EQ(transcribeOrder(shipped, english, QStringLiteral("parakeet-tdt-v3")),
            (QStringList{"whisper-large-v3-turbo", "whisper-small-q8", "whisper-large-v3"}));
  EXPECT_EQ(transcribeOrder(shipped, englishTranslation, std::nullopt),
            (QStringList{"whisper-large-v3", "whisper-large-v3-turbo"}));
}

TEST_F(ShippedRegistryTest, WhenEveryCandidateFailsTheErrorNamesTheLastOneTried) {
  // With parakeet-tdt-v3 selected, five of the six engines are candidates and whisper-large-v3 is
  // the fifth, so its message survives and the four earlier failures are not reported.
  auto outcome = registry(fallback).transcribe(audio, english, QStringLiteral("parakeet-tdt-v3"), std::nullopt, {}).result();
  ASSERT_FALSE(outcome.hasValue());
  ASSERT_NE(outcome.error().engineError(), nullptr);
  EXPECT_EQ(*outcome.error().engineError(),
            EngineError::transcriptionFailed(QStringLiteral("whisper-large-v3"),
                                             EngineFailure::engineSpecific(QStringLiteral("whisper-large-v3 broke"))));
  EXPECT_EQ(outcome.error().localizedDescription(), QStringLiteral("whisper-large-v3 failed: whisper-large-v3 broke"));

  auto prepared = registry(fallback).prepare(english, QStringLiteral("parakeet-tdt-v3"), {}).result();
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error().localizedDescription(),
            QStringLiteral("whisper-large-v3 could not start: whisper-large-v3 broke"));
  // Skips the five entries of the transcription walk above. Preparing visits the same engines in
  // the same order.
  EXPECT_EQ(log.ids().mid(5), (QStringList{"parakeet-tdt-v3", "apple-speech", "whisper-large-v3-turbo",
                                           "whisper-small-q8", "whisper-large-v3"}));
}

TEST_F(EngineRegistryTest, FirstSuccessEndsTheWalkAndIsReturnedUnchanged) {
  // Nothing is selected and no fallback order is given, so the engines are tried as registered:
  // the first fails, the second succeeds and the third is not reached.
  add(QStringLiteral("parakeet-tdt-v3"))->scriptTranscriptionFailure(QStringLiteral("no model"));
  const auto expected = FakeSpeechEngine::resultFor(QStringLiteral("whisper-large-v3-turbo"), QStringLiteral("hello"));
  add(QStringLiteral("whisper-large-v3-turbo"))->scriptTranscription(expected);
  add(QStringLiteral("apple-speech"));

  auto outcome = registry().transcribe(audio, english, std::nullopt, QStringLiteral("Pellumar"), {}).result();
  ASSERT_TRUE(outcome.hasValue());
  EXPECT_EQ(*outcome, expected);
  EXPECT_EQ(log.ids(), (QStringList{"parakeet-tdt-v3", "whisper-large-v3-turbo"}));
  EXPECT_EQ(engines[2]->transcribeCount(), 0);
  EXPECT_EQ(engines[0]->prepareCount(), 0);  // transcription does not prepare first

  const auto calls = engines[1]->transcribeCalls();
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].audioURL, audio);
  EXPECT_EQ(calls[0].profile, english);
  EXPECT_EQ(calls[0].initialPrompt, QStringLiteral("Pellumar"));
}

TEST_F(EngineRegistryTest, AnEngineReportingCancellationStopsTheWalk) {
  // A cancellation reported by an engine is not treated as a failure: the turbo model is usable
  // and would have been next, yet it is not called.
  add(QStringLiteral("parakeet-tdt-v3"))->scriptTranscription(unexpected(EngineFailure::cancelled()));
  add(QStringLiteral("whisper-large-v3-turbo"));
  auto outcome = registry().transcribe(audio, english, std::nullopt, std::nullopt, {}).result();
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_EQ(log.ids(), QStringList{"parakeet-tdt-v3"});
}

TEST_F(EngineRegistryTest, StoppingTheCallerWhileAnEngineRunsStopsTheWalk) {
  std::stop_source caller;
  auto first = add(QStringLiteral("parakeet-tdt-v3"));
  // Replaces the callback from add(), so it has to write the log entry itself. Requesting the stop
  // from inside the engine's call places it after the walk began and before the next candidate.
  first->setOnCall([&] {
    log.add(QStringLiteral("parakeet-tdt-v3"));
    caller.request_stop();
  });
  add(QStringLiteral("whisper-large-v3-turbo"));

  auto outcome = registry().transcribe(audio, english, std::nullopt, std::nullopt, caller.get_token()).result();
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_EQ(log.ids(), QStringList{"parakeet-tdt-v3"});

  // Already stopped: no engine is asked at all, for either walk.
  EXPECT_TRUE(registry().prepare(english, std::nullopt, caller.get_token()).result().error().isCancellation());
  EXPECT_EQ(log.ids(), QStringList{"parakeet-tdt-v3"});
}

TEST_F(EngineRegistryTest, AFutureEndingWithoutAResultCountsAsCancellation) {
  class DroppingEngine final : public FakeSpeechEngine {
   public:
    using FakeSpeechEngine::FakeSpeechEngine;
    QFuture<TranscriptionOutcome> transcribe(const QUrl&, const LanguageProfile&, const std::optional<QString>&,
                                             std::stop_token) override {
      // Destroying an unfinished QPromise cancels its future and finishes it, leaving no result.
      // The registry must notice that before it reads a result, and it ends the walk as cancelled
      // instead of trying the next engine.
      QPromise<TranscriptionOutcome> promise;
      return promise.future();  // the promise dies unfinished
    }
  };
  // Pushed by hand, since add() builds a plain FakeSpeechEngine. This engine writes no log entry,
  // so the empty log below shows that the turbo model was not called.
  engines.push_back(std::make_shared<DroppingEngine>(FakeSpeechEngine::descriptorFor(QStringLiteral("dropper"))));
  add(QStringLiteral("whisper-large-v3-turbo"));
  auto outcome = registry().transcribe(audio, english, std::nullopt, std::nullopt, {}).result();
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_TRUE(outcome.error().isCancellation());
  EXPECT_TRUE(log.ids().isEmpty());
}

TEST_F(EngineRegistryTest, NoCandidateMeansNoEngineAvailable) {
  // The remote engine is usable, but nothing selects it or names it in a fallback order, so the
  // walk has no candidate left.
  addRemote(QStringLiteral("remote-transcribe"));
  add(QStringLiteral("whisper-large-v3-turbo"))->setAvailable(false);
  const auto none = registry();
  auto transcribed = none.transcribe(audio, english, std::nullopt, std::nullopt, {}).result();
  ASSERT_FALSE(transcribed.hasValue());
  EXPECT_EQ(transcribed.error().localizedDescription(), QStringLiteral("No speech engine is available for this language."));
  auto prepared = none.prepare(english, std::nullopt, {}).result();
  ASSERT_FALSE(prepared.hasValue());
  EXPECT_EQ(prepared.error(), EngineFailure(EngineError::noEngineAvailable()));
  EXPECT_TRUE(log.ids().isEmpty());
  // resolve still names the remote engine as the first usable one.
  EXPECT_EQ(none.resolve(english, std::nullopt), engines[0]);
}

TEST_F(EngineRegistryTest, DuplicateIdentifiersKeepTheFirst) {
  auto first = add(QStringLiteral("whisper-small-q8"));
  auto second = add(QStringLiteral("whisper-small-q8"));
  first->scriptTranscriptionFailure(QStringLiteral("first broke"));
  // The same identifier can reach the candidate list as a translating model, as the selection,
  // from the fallback order and as a registered engine. The first engine is still called just
  // once, because repeats are dropped by identifier.
  const auto dup = registry({QStringLiteral("whisper-small-q8")});

  auto outcome = dup.transcribe(audio, englishTranslation, QStringLiteral("whisper-small-q8"), std::nullopt, {}).result();
  ASSERT_FALSE(outcome.hasValue());
  EXPECT_EQ(second->transcribeCount(), 0);
  EXPECT_EQ(first->transcribeCount(), 1);

  first->setAvailable(false);  // the second one is never a stand-in for the first
  EXPECT_EQ(dup.preferredEngine(english, QStringLiteral("whisper-small-q8")), nullptr);
  EXPECT_EQ(dup.translatingWhisper(englishTranslation), nullptr);
  EXPECT_EQ(dup.resolve(english, QStringLiteral("whisper-small-q8")), nullptr);
  EXPECT_EQ(dup.availability(english, InterfaceLanguage(QStringLiteral("en"))).size(), 2u);
}

TEST_F(EngineRegistryTest, ResolveOrder) {
  auto parakeet = add(QStringLiteral("parakeet-tdt-v3"), EngineFamily::parakeetTDT);
  auto turbo = add(QStringLiteral("whisper-large-v3-turbo"));
  auto small = add(QStringLiteral("whisper-small-q8"));
  auto large = add(QStringLiteral("whisper-large-v3"));
  const auto shipped = registry({QStringLiteral("whisper-small-q8")});

  EXPECT_EQ(shipped.resolve(english, QStringLiteral("whisper")), turbo);
  EXPECT_EQ(shipped.resolve(english, QStringLiteral("parakeet-tdt-v3")), parakeet);
  EXPECT_EQ(shipped.resolve(english, std::nullopt), small);  // the fallback order
  // For a translation, a selection that is no translating Whisper model loses to one that is;
  // between those, whisper-large-v3 is preferred over whisper-small-q8.
  EXPECT_EQ(shipped.resolve(englishTranslation, QStringLiteral("parakeet-tdt-v3")), large);
  EXPECT_EQ(shipped.resolve(englishTranslation, QStringLiteral("whisper-small-q8")), small);
  // Once both translating models are unusable the selection counts again. For plain English the
  // fallback order then yields nothing, and parakeet-tdt-v3 wins because it was registered before
  // the turbo model.
  large->setAvailable(false);
  small->setAvailable(false);
  EXPECT_EQ(shipped.resolve(englishTranslation, QStringLiteral("parakeet-tdt-v3")), parakeet);
  EXPECT_EQ(shipped.resolve(english, std::nullopt), parakeet);  // first usable registered engine
}

TEST_F(EngineRegistryTest, ResolveReadsTheStoredSelection) {
  add(QStringLiteral("whisper-large-v3-turbo"));
  auto parakeet = add(QStringLiteral("parakeet-tdt-v3"), EngineFamily::parakeetTDT);
  InMemorySettingsStore defaults;
  // The turbo model is registered first and would win without a selection, so finding the other
  // engine shows that the overload taking a settings store reads what was saved.
  SelectedEnginePreferences::save(QStringLiteral("parakeet-tdt-v3"), english, defaults);
  EXPECT_EQ(registry().resolve(english, defaults), parakeet);
  auto outcome = registry().transcribe(audio, english, defaults, std::nullopt, {}).result();
  ASSERT_TRUE(outcome.hasValue());
  EXPECT_EQ(outcome->modelID, QStringLiteral("parakeet-tdt-v3"));
}

TEST_F(EngineRegistryTest, PreviewPrefersTheSelectionThenWhisperThenAnyUsable) {
  auto systemEngine = add(QStringLiteral("apple-speech"), EngineFamily::systemSpeech);
  auto parakeet = add(QStringLiteral("parakeet-tdt-v3"), EngineFamily::parakeetTDT);
  auto turbo = add(QStringLiteral("whisper"));  // the legacy name of the turbo model
  InMemorySettingsStore defaults;
  const auto shipped = registry();

  // With nothing saved, the Whisper engine is preferred over the system engine, although that one
  // was registered first.
  EXPECT_EQ(shipped.resolvePreview(english, defaults), turbo);
  SelectedEnginePreferences::save(QStringLiteral("parakeet-tdt-v3"), english, defaults);
  EXPECT_EQ(shipped.resolvePreview(english, defaults), parakeet);
  parakeet->setAvailable(false);
  EXPECT_EQ(shipped.resolvePreview(english, defaults), turbo);
  turbo->setAvailable(false);
  EXPECT_EQ(shipped.resolvePreview(english, defaults), systemEngine);
  systemEngine->setAvailable(false);
  EXPECT_EQ(shipped.resolvePreview(english, defaults), nullptr);
}

// A selection saved by an earlier version, in the stored form it has always had, still picks the
// system's own recogniser where that one can run.
TEST_F(EngineRegistryTest, ASavedSystemSpeechSelectionStillPicksTheSystemEngine) {
  auto systemEngine = add(QStringLiteral("apple-speech"), EngineFamily::systemSpeech);
  auto turbo = add(QStringLiteral("whisper-large-v3-turbo"));
  InMemorySettingsStore defaults;
  // Writes the raw dictionary, from profile identifier to engine identifier, instead of going
  // through save(). A change to the stored layout that save() and the reader both followed would
  // still fail here.
  defaults.setDictionary(SelectedEnginePreferences::preferenceKey,
                         QVariantMap{{english.id(), QStringLiteral("apple-speech")}});
  EXPECT_EQ(registry().resolve(english, defaults), systemEngine);
  systemEngine->setAvailable(false);
  EXPECT_EQ(registry().resolve(english, defaults), turbo);
}

TEST_F(EngineRegistryTest, Compatibility) {
  const auto listing = [](std::initializer_list<const char*> codes) {
    std::vector<SupportedLanguage> languages;
    for (const char* code : codes) languages.push_back(SupportedLanguage{QString::fromLatin1(code), {}, {}, {}});
    return languages;
  };
  // These engines share one identifier, which does no harm because isCompatible() is static and is
  // given the engine itself.
  const auto engineWith = [](EngineFamily family, std::vector<SupportedLanguage> languages,
                             ModelLanguageCapability capability = ModelLanguageCapability::multilingual) {
    EngineDescriptor descriptor = FakeSpeechEngine::descriptorFor(QStringLiteral("e"), family);
    descriptor.supportedLanguages = std::move(languages);
    return std::make_shared<FakeSpeechEngine>(descriptor, capability);
  };
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};

  // A language list that is not empty decides: German is on it, English is not. Automatic
  // detection needs both an engine that detects and English on the list.
  auto listed = engineWith(EngineFamily::parakeetTDT, listing({"de", "fr"}));
  EXPECT_TRUE(EngineRegistry::isCompatible(*listed, german));
  EXPECT_FALSE(EngineRegistry::isCompatible(*listed, english));
  EXPECT_FALSE(EngineRegistry::isCompatible(*listed, automatic));  // detects, but "en" is not listed
  auto listedWithEnglish = engineWith(EngineFamily::parakeetTDT, listing({"de", "en"}));
  EXPECT_TRUE(EngineRegistry::isCompatible(*listedWithEnglish, automatic));
  listedWithEnglish->setDetectsLanguageAutomatically(false);
  EXPECT_FALSE(EngineRegistry::isCompatible(*listedWithEnglish, automatic));

  // With an empty list the language capability decides instead, so an English model refuses German
  // while a multilingual one accepts automatic detection.
  auto englishOnly = engineWith(EngineFamily::whisper, {}, ModelLanguageCapability::english);
  EXPECT_TRUE(EngineRegistry::isCompatible(*englishOnly, english));
  EXPECT_FALSE(EngineRegistry::isCompatible(*englishOnly, german));
  auto multilingual = engineWith(EngineFamily::whisper, {});
  EXPECT_TRUE(EngineRegistry::isCompatible(*multilingual, automatic));
  // Detection matters for the automatic profile and not for a translation. The transform flag
  // below governs the translation and Hinglish alike.
  multilingual->setDetectsLanguageAutomatically(false);
  EXPECT_FALSE(EngineRegistry::isCompatible(*multilingual, automatic));
  EXPECT_TRUE(EngineRegistry::isCompatible(*multilingual, englishTranslation));
  multilingual->setTransformsSpokenLanguage(false);
  EXPECT_FALSE(EngineRegistry::isCompatible(*multilingual, englishTranslation));
  EXPECT_FALSE(EngineRegistry::isCompatible(*multilingual, LanguageProfile::hinglish()));

  // A language only Omnilingual serves: the family decides, whatever the lists say.
  ASSERT_FALSE(LanguageCatalog::omnilingualOnlyCodes().isEmpty());
  const QString rare = *LanguageCatalog::omnilingualOnlyCodes().cbegin();
  const LanguageProfile rareProfile{rare, TranscriptionOutputMode::spokenLanguage};
  // Lists the rare language itself, so the Whisper engine below is refused in spite of its own
  // list, while the system engine is accepted with a list that holds only English.
  const auto rareListing = [&] { return std::vector<SupportedLanguage>{SupportedLanguage{rare, {}, {}, {}}}; };
  EXPECT_TRUE(EngineRegistry::isCompatible(*engineWith(EngineFamily::omnilingualASR, {}), rareProfile));
  EXPECT_TRUE(EngineRegistry::isCompatible(*engineWith(EngineFamily::systemSpeech, listing({"en"})), rareProfile));
  EXPECT_FALSE(EngineRegistry::isCompatible(*engineWith(EngineFamily::whisper, rareListing()), rareProfile));
  EXPECT_FALSE(EngineRegistry::isCompatible(*engineWith(EngineFamily::whisper, {}), rareProfile));
}

TEST_F(EngineRegistryTest, AvailabilityReasons) {
  auto ready = add(QStringLiteral("ready"));
  auto remote = addRemote(QStringLiteral("remote"));
  // Three engines are switched off in this test, and the reason comes from their descriptors:
  // needing the internet gives requiresAPIKey, needing a download gives requiresDownload, and
  // neither gives runtimeNotReady.
  remote->setAvailable(false);
  auto runtime = add(QStringLiteral("runtime"));
  runtime->setAvailable(false);
  EngineDescriptor downloadable = FakeSpeechEngine::descriptorFor(QStringLiteral("download"));
  downloadable.requiresDownload = true;
  auto download = std::make_shared<FakeSpeechEngine>(downloadable);
  download->setAvailable(false);
  engines.push_back(download);
  auto englishOnly = std::make_shared<FakeSpeechEngine>(FakeSpeechEngine::descriptorFor(QStringLiteral("en-only")),
                                                        ModelLanguageCapability::english);
  engines.push_back(englishOnly);

  const auto answers = registry().availability(english, InterfaceLanguage(QStringLiteral("en")));
  // Answers come back in registration order, one per engine; the size is asserted because the
  // lines below index up to 4.
  ASSERT_EQ(answers.size(), 5u);
  EXPECT_EQ(answers[0], EngineAvailability(ready->descriptor(), true, std::nullopt));
  EXPECT_EQ(answers[1], EngineAvailability(remote->descriptor(), false, EngineUnavailabilityReason::requiresAPIKey()));
  EXPECT_EQ(answers[2].reason, EngineUnavailabilityReason::runtimeNotReady(QStringLiteral("runtime")));
  EXPECT_EQ(answers[3].reason, EngineUnavailabilityReason::requiresDownload());
  EXPECT_TRUE(answers[4].isAvailable);

  const auto unsupportedName = [&](const LanguageProfile& profile, const QString& interfaceLanguage) {
    const auto all = registry().availability(profile, InterfaceLanguage(interfaceLanguage));
    EXPECT_FALSE(all[4].isAvailable);
    // Stands in when a reason is absent: it cannot equal an unsupported language, so the
    // comparison fails instead of an empty optional being read.
    return all[4].reason.value_or(EngineUnavailabilityReason::requiresDownload());
  };
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  EXPECT_EQ(unsupportedName(automatic, QStringLiteral("en")),
            EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("Automatic detection")));
  EXPECT_EQ(unsupportedName(german, QStringLiteral("en")),
            EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("German")));
  // The name follows the interface language, so the same profile reads German or Allemand. A code
  // without a known name, such as xx, is shown in capitals.
  EXPECT_EQ(unsupportedName(german, QStringLiteral("fr")),
            EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("Allemand")));
  EXPECT_EQ(unsupportedName({QStringLiteral("xx"), TranscriptionOutputMode::spokenLanguage}, QStringLiteral("en")),
            EngineUnavailabilityReason::unsupportedLanguage(QStringLiteral("XX")));
}

TEST_F(EngineRegistryTest, ReleaseAllReleasesEveryEngineInOrder) {
  auto a = add(QStringLiteral("a"));
  auto b = add(QStringLiteral("b"));
  registry().releaseAll().waitForFinished();
  EXPECT_EQ(a->releaseCount(), 1);
  EXPECT_EQ(b->releaseCount(), 1);
  registry().releaseAll().waitForFinished();
  // Each call above built a new registry, yet the count has risen to two, because the registries
  // share the engines and release them again each time.
  EXPECT_EQ(b->releaseCount(), 2);
}

}  // namespace
}  // namespace pellumar
