// What the settings window's callbacks change in the running application: the language profile
// from the first-run flow and from the settings, a chosen model that must pass its check, the
// history switch while dictations are open, and the first-run test's cancel; and what they answer:
// whether the chosen engine is ready, whether a dictation is under way, and the first-run flow's
// engine preparation.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "shell/SettingsWindowWiring.h"

namespace pellumar::app {
namespace {

// Differs from the English profile that several tests store first, so a language that was saved
// can be told from one left alone.
const LanguageProfile frenchProfile{QStringLiteral("fr")};

// Builds the wiring around real view models and in-memory settings. The model manager and the
// wiring need each other: the manager's selection callback goes to the wiring, and the wiring
// holds a reference to the manager. The manager is therefore made in the constructor and the
// wiring on first use. The plain members are the test's side of the callbacks: flags and lists it
// sets as answers, and counters and lists that record what the wiring did.
class SettingsWindowWiringTest : public ::testing::Test {
 protected:
  SettingsWindowWiringTest() {
    ModelManagerViewModel::Dependencies dependencies;
    dependencies.defaults = identity;
    dependencies.locations = locations;
    dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
    ModelDownloadTransport transport;
    // The hub is this machine's own loopback address, so the tests do not depend on a model
    // server.
    transport.hub = {QStringLiteral("127.0.0.1"), 9};
    dependencies.downloader = VerifiedModelDownloader(transport);
    dependencies.catalogue = {VerifiedModelCatalog::allModels(), VerifiedEngineCatalog::engines()};
    ModelManagerViewModel::Callbacks callbacks;
    // The callback only captures the fixture and asks for the wiring when it runs, since no wiring
    // exists yet at this point.
    callbacks.applySelection = [this](const VerifiedModel& model, const LanguageProfile& profile) {
      return wiring().applyConfiguration(model, profile);
    };
    pellumar::testing::setInert(callbacks.selectionInvalidated, callbacks.engineRegistryProvider,
                                callbacks.prepareDownloadedEngine);
    models = std::make_unique<ModelManagerViewModel>(std::move(dependencies), std::move(callbacks));
  }

  // Builds the wiring on the first call and returns the same one afterwards. A test that needs a
  // new one resets wiring_, and the next call builds it from the current members.
  SettingsWindowWiring& wiring() {
    if (!wiring_) {
      // Records the profile and also saves it, so a test can see both that the wiring committed a
      // language and what the settings then hold.
      const auto commitProfile = [this](const LanguageProfile& profile) -> Status<QString> {
        committed.push_back(profile);
        LanguagePreferences::save(profile, *identity);
        return Done{};
      };
      SettingsWindowWiring::Controllers controllers{.identityDefaults = *identity,
                                                    .state = state,
                                                    .models = *models,
                                                    .onboarding = onboarding,
                                                    .modelLocations = locations,
                                                    .verifications = nullptr,
                                                    .engines = &engines};
      // There is no settings view model here, so the code under test has to manage with a null
      // one.
      controllers.settings = [] { return static_cast<SettingsViewModel*>(nullptr); };
      controllers.commitProfile = commitProfile;
      // This and the callbacks below read the fixture's members at each call, so a test can change
      // an answer without rebuilding the wiring.
      controllers.writesWithoutWhisper = [this](const LanguageProfile&) { return otherEngineServes; };
      controllers.configureEngines = [this] { ++engineBuilds; };
      controllers.openHistoryRecords = [this] { return open; };
      controllers.markNotPersisted = [this](const QUuid& id) { notPersisted.push_back(id); };
      controllers.onboardingTestRuns = [this] { return testRuns; };
      controllers.cancelRecording = [this] { ++cancels; };
      wiring_.emplace(std::move(controllers));
    }
    return *wiring_;
  }

  // A model of the catalogue's shape whose file lies in the models folder: intact, or damaged
  // (the same size, other bytes than its digest says).
  VerifiedModel modelOnDisk(bool intact) {
    const QString folder = *VerifiedModelCatalog::modelsDirectory(*locations);
    QDir().mkpath(folder);
    // The digest and the size in the model always come from these bytes, whatever is written to
    // the file.
    const QByteArray pinned(4096, 'a');
    VerifiedModel model;
    model.id = QStringLiteral("generated-multilingual");
    model.displayName = QStringLiteral("Generated");
    // The two variants have different file names but the same id, so the damaged file stays beside
    // the intact one without being overwritten.
    model.filename = intact ? QStringLiteral("ggml-generated.bin") : QStringLiteral("ggml-generated-damaged.bin");
    model.languageCapability = ModelLanguageCapability::multilingual;
    model.sourceRepository = QStringLiteral("pellumar-tests/generated");
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.sha256 = QString::fromLatin1(QCryptographicHash::hash(pinned, QCryptographicHash::Sha256).toHex());
    model.fileSizeBytes = pinned.size();
    QFile file(QDir(folder).filePath(model.filename));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The damaged file also has 4096 bytes, so a comparison of sizes passes and only the digest
    // can tell it apart. The file is flushed and closed when it goes out of scope, before the
    // caller's check reads it.
    file.write(intact ? pinned : QByteArray(4096, 'b'));
    return model;
  }

  // Declared before locations, which takes its path. Each test gets an empty folder, so no model
  // is installed unless the test writes one.
  QTemporaryDir support;
  // Holds the language, the chosen model, the chosen engine and the history switch. The model
  // manager, the state and the wiring share this one store, so what one saves the others read.
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  InMemorySettingsStore standard;
  std::shared_ptr<const FileLocations> locations = std::make_shared<platform::FakeFileLocations>(support.path());
  AppState state{standard, *identity, nullptr, nullptr};
  OnboardingViewModel onboarding{false};
  std::unique_ptr<ModelManagerViewModel> models;
  // Empty until wiring() is first called. It refers to the model manager, so it is declared after
  // it and destroyed before it.
  std::optional<SettingsWindowWiring> wiring_;
  std::vector<LanguageProfile> committed;
  bool otherEngineServes = false;
  int engineBuilds = 0;
  std::vector<QUuid> open;
  std::vector<QUuid> notPersisted;
  bool testRuns = false;
  int cancels = 0;
  // Tests put the registry in here themselves and run the configuration it holds back, which lets
  // them decide when the engines are built.
  testing::StubEngineHost engines{false};
};

// An engine of the registry the made-up engine host holds.
std::shared_ptr<platform::FakeSpeechEngine> engineCalled(const QString& id) {
  auto engine = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(id, EngineFamily::parakeetTDT));
  engine->setSynchronous(true);
  return engine;
}

// The ids are gathered before the engines are moved into the registry, so the registry's order is
// the order in which the test gave them.
std::shared_ptr<const EngineRegistry> registryOf(std::vector<EngineRegistry::Engine> engines) {
  QStringList order;
  for (const auto& engine : engines) order << engine->descriptor().id;
  return std::make_shared<EngineRegistry>(std::move(engines), order);
}

// No model file exists in any row. What decides is whether the first run is shown or another
// engine serves the language; with neither, the choice is refused and nothing is saved.
TEST_F(SettingsWindowWiringTest, TheLanguageChoiceIsSavedAtOnceInTheFirstRunAndNeedsAModelInTheSettings) {
  struct Case {
    const char* what;
    bool onboardingShown;
    bool otherEngineServes;
    bool succeeds;
    bool saved;
  };
  const std::vector<Case> rows{
      {"first run, no Whisper model serves it", true, false, true, true},
      {"settings, an engine that needs no Whisper model serves it", false, true, true, true},
      {"settings, the Whisper model it needs is not installed", false, false, false, false},
  };
  for (const Case& row : rows) {
    // Every row starts again from English and a stored model, otherwise the French saved by an
    // earlier row would make a later one look saved.
    LanguagePreferences::save(LanguageProfile::english(), *identity);
    ModelSelectionPreferences::save(VerifiedModelCatalog::allModels().front(), *identity);
    // The stored value is compared as a whole, since choosing a language must not touch the model
    // choice, whether it succeeds or not.
    const auto modelBefore = identity->object(ModelSelectionPreferences::preferenceKey);
    wiring_.reset();
    committed.clear();
    engineBuilds = 0;
    onboarding.setPresented(row.onboardingShown);
    otherEngineServes = row.otherEngineServes;
    // An old message is planted to show what becomes of it: a refusal replaces it with its own
    // reason, and success through another engine clears it.
    models->setErrorMessage(QStringLiteral("an earlier failure"));
    const Status<QString> result = wiring().applyLanguageProfile(frenchProfile);
    EXPECT_EQ(result.hasValue(), row.succeeds) << row.what;
    EXPECT_EQ(LanguagePreferences::load(*identity) == frenchProfile, row.saved) << row.what;
    EXPECT_EQ(identity->object(ModelSelectionPreferences::preferenceKey), modelBefore) << row.what << ": the model stays";
    if (row.succeeds) {
      EXPECT_EQ(committed.size(), 1u) << row.what;
      // One accepted choice builds the engines exactly once.
      EXPECT_EQ(engineBuilds, 1) << row.what;
    } else {
      EXPECT_TRUE(result.error().contains(QStringLiteral("French"))) << row.what << ": " << result.error().toStdString();
      EXPECT_EQ(models->errorMessage(), result.error()) << row.what << ": the model manager's reason";
    }
    // Only this row checks that the message is cleared; the first-run row leaves it open.
    if (row.otherEngineServes) {
      EXPECT_EQ(models->errorMessage(), std::nullopt) << row.what;
    }
  }
}

// The damaged model goes first, while the store has no model choice at all. Any trace of it would
// show as a stored model, a changed language or a committed profile. The intact one then passes
// through the same call and stores both.
TEST_F(SettingsWindowWiringTest, AModelWhoseFileFailsItsCheckStoresNothing) {
  LanguagePreferences::save(LanguageProfile::english(), *identity);
  const auto damaged = wiring().applyConfiguration(modelOnDisk(false), frenchProfile);
  EXPECT_FALSE(damaged.hasValue());
  EXPECT_FALSE(identity->contains(ModelSelectionPreferences::preferenceKey));
  EXPECT_EQ(LanguagePreferences::load(*identity), LanguageProfile::english());
  EXPECT_TRUE(committed.empty());

  const auto intact = wiring().applyConfiguration(modelOnDisk(true), frenchProfile);
  // The checks below only make sense after a success, so a refusal stops the test here and prints
  // its reason.
  ASSERT_TRUE(intact.hasValue()) << intact.error().toStdString();
  EXPECT_EQ(identity->stringValue(ModelSelectionPreferences::preferenceKey), QStringLiteral("generated-multilingual"));
  EXPECT_EQ(LanguagePreferences::load(*identity), frenchProfile);
}

TEST_F(SettingsWindowWiringTest, HistorySwitchedOffMarksEveryOpenRecordAndSwitchedOnNothing) {
  const QUuid recording = QUuid::createUuid();
  const QUuid underReview = QUuid::createUuid();
  open = {recording, underReview};
  // The callback takes no argument, so the new setting has to be stored before it is called.
  storage::HistoryPreferences(*identity).setHistoryEnabled(true);
  wiring().handlePrivacyChanged();
  EXPECT_TRUE(notPersisted.empty());
  storage::HistoryPreferences(*identity).setHistoryEnabled(false);
  wiring().handlePrivacyChanged();
  // Both open records are marked, in the order in which they were listed.
  EXPECT_EQ(notPersisted, (std::vector<QUuid>{recording, underReview}));
  // Idle: nothing open, nothing marked.
  open.clear();
  notPersisted.clear();
  // History is still off here, so only the empty list keeps anything from being marked.
  wiring().handlePrivacyChanged();
  EXPECT_TRUE(notPersisted.empty());
}

// Without a first-run test under way the call must do nothing, or it would end an ordinary
// dictation.
TEST_F(SettingsWindowWiringTest, CancelTestCancelsOnlyTheFirstRunsOwnTestDictation) {
  wiring().cancelTest();
  EXPECT_EQ(cancels, 0);
  testRuns = true;
  wiring().cancelTest();
  EXPECT_EQ(cancels, 1);
}

// With the models folder empty no Whisper model can serve the language. The second answer comes
// from the same wiring, so it is worked out at each question and not remembered.
TEST_F(SettingsWindowWiringTest, ALanguageIsOfferedWhenAnInstalledModelOrAnotherEngineServesIt) {
  EXPECT_FALSE(wiring().canUseLanguage(frenchProfile));
  otherEngineServes = true;
  EXPECT_TRUE(wiring().canUseLanguage(frenchProfile));
}

// Idle with the starting flag set covers the gap in which a recording was asked for but the phase
// has not yet become listening. Later phases are not active, although the dictation is not
// finished.
TEST_F(SettingsWindowWiringTest, ADictationIsActiveOnlyWhileItStartsOrListens) {
  struct Case {
    DictationPhase phase;
    bool starting;
    bool active;
  };
  const std::vector<Case> rows{
      {DictationPhase::idle(), false, false},         {DictationPhase::idle(), true, true},
      {DictationPhase::listening(), false, true},     {DictationPhase::transcribing(), false, false},
      {DictationPhase::reviewing(), false, false},    {DictationPhase::inserting(), false, false},
      {DictationPhase::success(), false, false},      {DictationPhase::error(QStringLiteral("x")), false, false},
  };
  for (const Case& row : rows) {
    // Phase and flag are both set for every row, so nothing carries over from the row before.
    state.setPhase(row.phase);
    state.setStartingRecording(row.starting);
    EXPECT_EQ(wiring().isDictationActive(), row.active)
        << "phase " << static_cast<int>(row.phase.kind) << ", starting " << row.starting;
  }
}

// The stored language and engine choice stay the same for all rows; only the engines change. In
// the last row the chosen engine is there and available, but for English alone, while French is
// stored.
TEST_F(SettingsWindowWiringTest, TheSpeechEngineIsReadyWhenTheEnginesServeTheStoredLanguageAndChoice) {
  const QString parakeet = QStringLiteral("parakeet-test");
  struct Case {
    const char* what;
    bool configured;
    bool available;
    std::optional<LanguageProfile> availableOnlyFor;
    bool ready;
  };
  const std::vector<Case> rows{
      {"no engines built yet", false, true, std::nullopt, false},
      {"the chosen engine serves the stored language", true, true, std::nullopt, true},
      {"the only engine is unavailable", true, false, std::nullopt, false},
      {"the only engine serves another language", true, true, LanguageProfile::english(), false},
  };
  LanguagePreferences::save(frenchProfile, *identity);
  SelectedEnginePreferences::save(parakeet, frenchProfile, *identity);
  for (const Case& row : rows) {
    auto engine = engineCalled(parakeet);
    engine->setAvailable(row.available);
    if (row.availableOnlyFor) engine->setAvailableProfiles(QList<LanguageProfile>{*row.availableOnlyFor});
    // A null registry stands for engines that were not built yet. The wiring is kept from row to
    // row, so it must look at the host's current registry each time.
    engines.registry = row.configured ? registryOf({engine}) : nullptr;
    EXPECT_EQ(wiring().isSpeechEngineReady(), row.ready) << row.what;
  }
}

// Goes through the preparation in its real order: the wiring asks for the engines, the host holds
// that request back, the test supplies the registry and lets the request finish, and only then is
// the chosen engine looked up and prepared.
TEST_F(SettingsWindowWiringTest, TheFirstRunPreparesItsEngineAfterTheEnginesAreBuilt) {
  const QString chosen = QStringLiteral("parakeet-test");
  enum class Outcome { prepared, unavailable, failed, cancelled };
  struct Case {
    const char* what;
    bool registered;
    bool availableAfterPreparing;
    bool preparationFails;
    bool cancelledBefore;
    Outcome outcome;
  };
  const std::vector<Case> rows{
      {"registered and available", true, true, false, false, Outcome::prepared},
      {"not in the engines", false, true, false, false, Outcome::unavailable},
      {"not available for the language once prepared", true, false, false, false, Outcome::unavailable},
      {"its preparation fails", true, true, true, false, Outcome::failed},
      {"cancelled while the engines were built", true, true, false, true, Outcome::cancelled},
  };
  for (const Case& row : rows) {
    auto engine = engineCalled(chosen);
    if (row.preparationFails) engine->scriptPreparationFailure(QStringLiteral("The model file is damaged."));
    // An engine that finds, as it loads, that it cannot serve the language after all.
    if (!row.availableAfterPreparing) engine->setOnCall([raw = engine.get()] { raw->setAvailable(false); });
    std::stop_source stop;
    std::optional<OnboardingViewModel::PreparationOutcome> outcome;
    wiring().prepareEngine(chosen, frenchProfile, stop.get_token(),
                           [&](OnboardingViewModel::PreparationOutcome done) { outcome = std::move(done); });
    ASSERT_TRUE(engines.pendingConfiguration) << row.what << ": the engines are built first";
    EXPECT_FALSE(outcome) << row.what << ": nothing is prepared before the engines exist";
    // The stop comes after the request and before the engines are ready, so it has to be noticed
    // once the build is done.
    if (row.cancelledBefore) stop.request_stop();
    // The row without the chosen engine still gets a registry with another one in it, so what is
    // tested is the missing id and not a missing registry.
    engines.registry = registryOf({row.registered ? engine : engineCalled(QStringLiteral("other-engine"))});
    // The held request is taken out before it runs, so the next row's check for one can only be
    // met by a request of its own.
    std::exchange(engines.pendingConfiguration, nullptr)();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return outcome.has_value(); }, 30'000)) << row.what;
    switch (row.outcome) {
      case Outcome::prepared:
        EXPECT_TRUE(outcome->hasValue()) << row.what;
        EXPECT_EQ(engine->prepareCount(), 1) << row.what;
        break;
      case Outcome::unavailable:
        ASSERT_FALSE(outcome->hasValue()) << row.what;
        EXPECT_EQ(outcome->error(), EngineFailure(EngineError::engineUnavailable(chosen))) << row.what;
        // The message begins with the engine's id, here "parakeet-test is not available for this
        // language."
        EXPECT_EQ(outcome->error().localizedDescription(), chosen + QStringLiteral(" is not available for this language."));
        break;
      case Outcome::failed:
        ASSERT_FALSE(outcome->hasValue()) << row.what;
        // The engine's own reason must reach the user; the test looks for it inside the text, so
        // words around it are allowed.
        EXPECT_TRUE(outcome->error().localizedDescription().contains(QStringLiteral("The model file is damaged.")))
            << row.what << ": " << outcome->error().localizedDescription().toStdString();
        break;
      case Outcome::cancelled:
        ASSERT_FALSE(outcome->hasValue()) << row.what;
        EXPECT_EQ(outcome->error(), EngineFailure::cancelled()) << row.what;
        // The count tells a preparation that never began from one that ran and had its result
        // thrown away.
        EXPECT_EQ(engine->prepareCount(), 0) << row.what << ": a cancelled preparation loads nothing";
        break;
    }
  }
}

}  // namespace
}  // namespace pellumar::app
