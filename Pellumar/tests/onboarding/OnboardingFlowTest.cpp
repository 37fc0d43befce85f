/*
 * Runs the onboarding flow against in-memory stores and a rig whose fields stand in for the
 * device, the permissions, the engines and the formatting choice. A test usually stores a raw
 * step, calls appear to restore it, changes fields or moves, and then reads the step, the stores
 * or the rig's fields back. The fields are read when the flow asks, so a change takes effect
 * without telling the flow. The tests cover correcting a restored step, when Continue is enabled,
 * what each move stores, when an engine is prepared and which engines are offered.
 */
#include <gtest/gtest.h>

#include "screens/onboarding/OnboardingFlow.h"
#include "screens/onboarding/OnboardingFlowPreferences.h"
#include "pellumar/core/onboarding/OnboardingPreferences.h"
#include "pellumar/core/onboarding/OnboardingSetup.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/runtime/engine/unavailable/UnavailableSpeechEngine.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using Step = OnboardingStep;
// The one engine for which the rig's engineAvailable gives an answer; for any other identifier it
// returns an empty optional, meaning not known.
const QString whisper = QStringLiteral("whisper-large-v3-turbo");

// A first-run flow over models that the test sets field by field; by default every earlier step
// is met: permissions granted, Whisper selected and installed, rules formatting.
struct FlowRig {
  // The closures capture this, so a rig must stay where it was built: a copied or moved rig would
  // have sources that still read the old object's fields.
  FlowRig() {
    sources.isBusy = [this] { return busy; };
    sources.isListening = [this] { return listening; };
    sources.languageProfile = [this] { return profile; };
    sources.microphoneAllowed = [this] { return microphone; };
    sources.accessibilityAllowed = [this] { return accessibility; };
    sources.shortcutsSettled = [this] { return shortcutsSettled; };
    // Counts the calls, so a test can tell that a move ended the capture and how often.
    sources.cancelShortcutCapture = [this] { ++captureCancels; };
    sources.selectedEngineID = [this] { return selected; };
    sources.installedEngineIDs = [this] { return installed; };
    sources.engineAvailable = [this](const QString& id) { return id == whisper ? std::optional<bool>(available) : std::nullopt; };
    // Ignores which engine is asked about: while the field is set, every engine counts as
    // downloading.
    sources.isDownloadingEngine = [this](const QString&) { return downloading; };
    sources.selectedEnhancement = [this] { return enhancement; };
    // Writes the choice back into the field that selectedEnhancement reads. This is how a test
    // sees that the flow itself replaced the formatting model.
    sources.selectEnhancement = [this](VornPolishModelChoice choice) { enhancement = choice; };
    sources.isFormattingInstalled = [this](VornPolishModelChoice) { return taggerInstalled; };
    sources.systemModelAvailability = [this] { return systemModel; };
    // A machine the advice can tell nothing of, and no system recogniser: the offer is the language's alone.
    sources.hardware = [] { return HardwareProfile(0, 0, QString(), 0); };
    sources.systemSpeechLanguages = [] { return QSet<QString>(); };
    // The Models page lists nothing usable here: the offer is the recommendation's.
    sources.usableEngines = [this] { return usable; };
    // The model manager's answers are the rig's fields, which a choice here leaves as they are; the
    // flow alone draws no card and shows no test step: what only the screen reads stays out.
    pellumar::testing::setInert(sources.refreshEngineSelection, sources.selectEngine, sources.refreshModels, sources.cancelEngineDownload, sources.engineDownload,
                                sources.engineEntry, sources.managerError, sources.downloadingEnhancement,
                                sources.queuedEnhancement, sources.isVerifyingEnhancement, sources.enhancementProgress,
                                sources.downloadEnhancement, sources.cancelEnhancementDownload,
                                sources.formattingBundleBytes, sources.audioLevel, sources.shortcutName,
                                sources.engineDownloadFailure, sources.formattingUnsupportedReason, sources.engineUnsupportedReason, sources.formattingDownloadFailure);
    onboarding.setCancelTest([] {});
    // Built last, once every source has a function, and over the rig's own stores, so what the
    // flow writes can be read back from standard and identity.
    flow = std::make_unique<OnboardingFlow>(sources, onboarding, standard, identity);
  }

  // Takes a raw number rather than a Step, so tests can also store values that belong to no step,
  // such as 7, 42 and -1.
  void storeStep(long long raw) { standard.setInteger(QStringLiteral("pellumar.onboarding.step"), raw); }
  // Reads the store directly and not through the flow, which keeps a step that is only shown apart
  // from one that was saved. Empty means that nothing was ever stored.
  std::optional<qint64> storedStep() const { return standard.integerValue(QStringLiteral("pellumar.onboarding.step")); }
  // Installs a preparation that reports success before it returns, so the engine is ready as soon
  // as this call ends, with no waiting. The flow must already be on the model step with an
  // installed engine selected, otherwise runPreparation asks for nothing.
  void prepareChosenEngine() {
    onboarding.setPrepareEngine([](const QString&, const LanguageProfile&, std::stop_token,
                                   std::function<void(OnboardingViewModel::PreparationOutcome)> done) { done(Done{}); });
    flow->runPreparation({});
  }

  // Holds the current step and the intended engine; identity below holds the completion flag and
  // the formatting mode. A test has to look in the right one of the two.
  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  OnboardingViewModel onboarding{true};
  OnboardingFlow::Sources sources;
  std::unique_ptr<OnboardingFlow> flow;
  bool busy = false;
  bool listening = false;
  LanguageProfile profile{QStringLiteral("tr"), TranscriptionOutputMode::spokenLanguage};
  bool microphone = true;
  bool accessibility = true;
  bool shortcutsSettled = true;
  int captureCancels = 0;
  std::optional<QString> selected = whisper;
  QSet<QString> installed{whisper};
  bool available = true;
  bool downloading = false;
  VornPolishModelChoice enhancement = VornPolishModelChoice::rules;
  // Answers for whichever formatting model is asked about, not for one tagger in particular.
  bool taggerInstalled = true;
  LocalIntelligenceAvailability systemModel = LocalIntelligenceAvailability::unsupportedOS;
  std::vector<VoiceModelOffers::Candidate> usable;
};

// An empty stored means that the store is left untouched, and an empty change that the rig keeps
// its defaults. The number is the position shown to the user, which differs from the raw value:
// hud is stored as 6 and shown as 7.
struct RestoreCase {
  const char* name;
  std::optional<long long> stored;
  std::function<void(FlowRig&)> change;
  Step shown;
  int number;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RestoreCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class OnboardingRestoreTest : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(OnboardingRestoreTest, RestoresTheStoredStepAndCorrectsItWithoutStoringTheCorrection) {
  const RestoreCase& c = GetParam();
  FlowRig rig;
  // The step and the changes must be in place before appear, because that is where the flow reads
  // and corrects them.
  if (c.stored) rig.storeStep(*c.stored);
  if (c.change) c.change(rig);
  rig.flow->appear();
  EXPECT_EQ(rig.flow->step(), c.shown);
  EXPECT_EQ(rig.flow->stepNumber(), c.number);
  // With 8 stored and the microphone denied, the flow shows permissions while the store still
  // holds 8. With nothing stored, showing the welcome step must not write anything either.
  EXPECT_EQ(rig.storedStep(), c.stored ? std::optional<qint64>(*c.stored) : std::nullopt);
}

// The rows check the chain of permissions, engine and formatting model: the flow falls back to the
// first step whose requirement is unmet, but not forward, so step 1 without a microphone stays at
// permissions. Numbers that are no step lead to welcome, except 7, which lies between two steps.
// The row names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Chain, OnboardingRestoreTest,
    ::testing::Values(
        RestoreCase{"NothingStored", std::nullopt, {}, Step::welcome, 1},
        RestoreCase{"StoredLanguage", 3, {}, Step::language, 4},
        RestoreCase{"StoredTest", 8, {}, Step::test, 8},
        // Between the overlay step and the test: the earlier of the two, counted by position.
        RestoreCase{"UnknownSevenResumesAtTheOverlay", 7, {}, Step::hud, 7},
        RestoreCase{"FortyTwo", 42, {}, Step::welcome, 1},
        RestoreCase{"Negative", -1, {}, Step::welcome, 1},
        RestoreCase{"TestWithoutMicrophone", 8, [](FlowRig& r) { r.microphone = false; }, Step::permissions, 2},
        RestoreCase{"ShortcutWithoutAccessibility", 2, [](FlowRig& r) { r.accessibility = false; }, Step::permissions, 2},
        RestoreCase{"PermissionsWithoutPermissions", 1, [](FlowRig& r) { r.microphone = false; }, Step::permissions, 2},
        RestoreCase{"TestWithTheEngineRemoved", 8, [](FlowRig& r) { r.installed.clear(); }, Step::model, 5},
        RestoreCase{"FormattingWithNoEngineSelected", 5, [](FlowRig& r) { r.selected.reset(); }, Step::model, 5},
        RestoreCase{"ModelWithNoEngineSelected", 4, [](FlowRig& r) { r.selected.reset(); }, Step::model, 5},
        RestoreCase{"TestWithTheTaggerRemoved", 8,
                    [](FlowRig& r) {
                      r.enhancement = VornPolishModelChoice::vellocOndrel;
                      r.taggerInstalled = false;
                    },
                    Step::formatting, 6},
        RestoreCase{"PermissionsComeFirst", 8,
                    [](FlowRig& r) {
                      // Two requirements fail at once. The missing engine alone would lead to the
                      // model step at position 5, but the permissions at position 2 come earlier
                      // and win.
                      r.microphone = false;
                      r.installed.clear();
                    },
                    Step::permissions, 2}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

// The change runs after the step has been restored, so it tests Continue on that step and not the
// correction that restoring makes.
struct ContinueCase {
  Step step;
  std::function<void(FlowRig&)> change;
  bool enabled;
};

TEST(OnboardingFlowTest, ContinueMatrix) {
  const auto idle = [](FlowRig&) {};
  const auto listening = [](FlowRig& r) { r.listening = true; };
  const auto busy = [](FlowRig& r) { r.busy = true; };
  // Rows that expect false mostly break one condition of a row that passes. For the model step
  // that means starting from a prepared engine and then listening, making it unavailable,
  // downloading or changing the profile: an engine prepared for Turkish does not count as ready
  // for English.
  const ContinueCase cases[] = {
      {Step::welcome, idle, true},
      {Step::welcome, listening, false},
      {Step::welcome, busy, false},
      {Step::permissions, idle, true},
      {Step::permissions, [](FlowRig& r) { r.accessibility = false; }, false},
      {Step::shortcut, idle, true},
      {Step::shortcut, [](FlowRig& r) { r.shortcutsSettled = false; }, false},
      {Step::language, idle, true},
      {Step::language, listening, false},
      {Step::model, [](FlowRig& r) { r.prepareChosenEngine(); }, true},
      {Step::model, idle, false},  // nothing prepared
      {Step::model, [](FlowRig& r) { r.prepareChosenEngine(); r.listening = true; }, false},
      {Step::model, [](FlowRig& r) { r.prepareChosenEngine(); r.available = false; }, false},
      {Step::model, [](FlowRig& r) { r.prepareChosenEngine(); r.downloading = true; }, false},
      {Step::model, [](FlowRig& r) { r.prepareChosenEngine(); r.profile = LanguageProfile::english(); }, false},
      {Step::formatting, idle, true},
      {Step::formatting, [](FlowRig& r) { r.enhancement = VornPolishModelChoice::vellocCavrel; r.taggerInstalled = false; }, false},
      {Step::formatting, [](FlowRig& r) { r.enhancement = VornPolishModelChoice::qwen35_2b; }, false},
      {Step::hud, idle, true},
      {Step::hud, busy, false},
      {Step::test, idle, true},
      {Step::test, listening, false},
  };
  for (const auto& c : cases) {
    // A fresh rig for each row, since a prepared engine or a stored step would otherwise carry
    // over to the next.
    FlowRig rig;
    rig.storeStep(OnboardingSteps::rawValue(c.step));
    rig.flow->appear();
    // Stops the test if the restore landed on another step, because the row would then judge
    // Continue for the wrong one.
    ASSERT_EQ(rig.flow->step(), c.step);
    // Has to follow appear: prepareChosenEngine works only once the flow stands on the model step.
    c.change(rig);
    EXPECT_EQ(rig.flow->canContinue(), c.enabled) << qPrintable(OnboardingSteps::title(c.step));
  }
}

TEST(OnboardingFlowTest, MovingSkipsTheMissingRawValueAndStoresEachStep) {
  FlowRig rig;
  rig.storeStep(6);
  rig.flow->appear();
  // No step has the raw value 7, so going forward from 6 must store 8, and going back from 8 must
  // store 6. Adding or subtracting one would store a number that is no step.
  rig.flow->continueForward();
  EXPECT_EQ(rig.flow->step(), Step::test);
  EXPECT_EQ(rig.flow->stepNumber(), OnboardingFlow::stepCount);
  EXPECT_EQ(rig.storedStep(), 8);
  rig.flow->back();
  EXPECT_EQ(rig.flow->step(), Step::hud);
  EXPECT_EQ(rig.storedStep(), 6);
  // One for the step forward and one for the step back; appear adds none.
  EXPECT_EQ(rig.captureCancels, 2) << "every move ends a shortcut capture";
  // A distance far past the beginning stops at the first step, where there is nothing to go back
  // to and Back is hidden.
  rig.flow->move(-20);
  EXPECT_EQ(rig.flow->step(), Step::welcome);
  EXPECT_FALSE(rig.flow->showsBack());
}

// Continue on the formatting step stores the polished mode. A launch reads the mode before the
// first run is shown, and that first read stores the default "clean" in a new home: leaving the
// step used to keep it as if the user had chosen it, so no first run ever ended with the mode the
// step sets.
TEST(OnboardingFlowTest, LeavingFormattingStoresTheSmartModeAlsoAfterTheLaunchStoredTheDefault) {
  for (const bool launchRead : {false, true}) {
    SCOPED_TRACE(launchRead ? "after a launch's first read" : "nothing stored");
    FlowRig rig;
    if (launchRead) {
      // This load is setup as much as a check: it puts the default into the store before the flow
      // starts.
      ASSERT_EQ(TranscriptFormattingPreferences::load(rig.identity), TranscriptFormattingMode::clean);
    }
    rig.storeStep(5);
    rig.flow->appear();
    rig.flow->continueForward();
    EXPECT_EQ(rig.flow->step(), Step::hud);
    EXPECT_EQ(TranscriptFormattingPreferences::load(rig.identity), TranscriptFormattingMode::smart);
  }
}

TEST(OnboardingFlowTest, AnUnusableFormattingModelBecomesRulesWhenALaterStepIsRestored) {
  FlowRig rig;
  // The flow stays on the overlay step and swaps the model for the rules. Compare a tagger that is
  // merely not installed, where the restore table expects the user to be sent back to the
  // formatting step.
  rig.enhancement = VornPolishModelChoice::vornPolishV32;
  rig.storeStep(6);
  rig.flow->appear();
  EXPECT_EQ(rig.enhancement, VornPolishModelChoice::rules);
  EXPECT_EQ(rig.flow->step(), Step::hud);
  // The smart mode is stored here as well, although the formatting step was not left with Continue
  // in this run.
  EXPECT_EQ(TranscriptFormattingPreferences::load(rig.identity), TranscriptFormattingMode::smart);

  // The system model survives only while it is available.
  FlowRig system;
  system.enhancement = VornPolishModelChoice::systemModel;
  system.systemModel = LocalIntelligenceAvailability::available;
  system.storeStep(5);
  system.flow->appear();
  EXPECT_EQ(system.enhancement, VornPolishModelChoice::systemModel);
  // Changing the field alone does nothing; the flow checks the choice again when the application
  // becomes active, as after a visit to the system settings.
  system.systemModel = LocalIntelligenceAvailability::modelNotReady;
  system.flow->applicationBecameActive();
  EXPECT_EQ(system.enhancement, VornPolishModelChoice::rules);
}

TEST(OnboardingFlowTest, FinishingStoresCompletionAndHidesTheFlow) {
  FlowRig rig;
  int cancels = 0;
  // Replaces the rig's empty function with a counter. The test is also made visible, so that
  // finishing has something to hide.
  rig.onboarding.setCancelTest([&] { ++cancels; });
  rig.onboarding.setTestVisible(true);
  rig.storeStep(8);
  rig.flow->appear();
  // On the last step Continue finishes the flow instead of moving: the stored step goes back to 0
  // and the completion flag is written to the other store.
  rig.flow->continueForward();
  EXPECT_EQ(rig.storedStep(), 0);
  EXPECT_EQ(rig.identity.boolValue(OnboardingPreferences::completionKey), true);
  EXPECT_FALSE(rig.onboarding.isPresented());
  EXPECT_FALSE(rig.onboarding.isTestVisible());
  EXPECT_EQ(cancels, 1);
}

TEST(OnboardingFlowTest, ThePreparationKeyNamesEverythingThatReruns) {
  FlowRig rig;
  rig.storeStep(4);
  rig.flow->appear();
  // The key is seven fields joined by colons: the raw step, the language profile, two engine
  // identifiers, whether the engine is installed, whether it is downloading, and the number of
  // retries.
  EXPECT_EQ(rig.flow->preparationKey(), QStringLiteral("4:tr-spokenLanguage:whisper-large-v3-turbo:whisper-large-v3-turbo:true:false:0"));
  // Each of these three changes moves one field: the retry turns the last 0 into 1, the download
  // sets the sixth to true, and clearing the installed set turns the fifth to false. The engine
  // identifiers stay as they were.
  rig.flow->retryPreparation();
  rig.downloading = true;
  rig.installed.clear();
  EXPECT_EQ(rig.flow->preparationKey(), QStringLiteral("4:tr-spokenLanguage:whisper-large-v3-turbo:whisper-large-v3-turbo:false:true:1"));
}

TEST(OnboardingFlowTest, APreparationRunsOnlyForASelectedInstalledEngine) {
  FlowRig rig;
  int asked = 0;
  rig.onboarding.setPrepareEngine([&](const QString&, const LanguageProfile&, std::stop_token,
                                      std::function<void(OnboardingViewModel::PreparationOutcome)> done) {
    ++asked;
    done(Done{});
  });
  rig.storeStep(3);
  rig.flow->appear();
  // The engine is selected and installed already, so the step is what holds the preparation back.
  rig.flow->runPreparation({});
  EXPECT_EQ(asked, 0) << "not on the language step";
  // Moving to the model step does not prepare by itself; the count rises to 1 only through the
  // next call.
  rig.flow->continueForward();
  rig.flow->runPreparation({});
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(rig.flow->hasReadySpeechEngine());
  rig.downloading = true;
  // This call makes no new request, yet it has an effect: it drops the engine prepared before, so
  // Continue cannot rely on files that are being downloaded again.
  rig.flow->runPreparation({});
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rig.onboarding.preparedEngineID(), std::nullopt) << "invalidated while downloading";
}

TEST(OnboardingFlowTest, TheChosenEngineFollowsTheUsersChoiceAmongTheOffered) {
  FlowRig rig;
  rig.profile = LanguageProfile::english();
  rig.selected = QStringLiteral("parakeet-ultra");
  // The shifts give 8 GiB and 1 TiB. The suffixes are needed, because both values are too large
  // for a 32-bit int.
  rig.sources.hardware = [] { return HardwareProfile(8ULL << 30, 8, QStringLiteral("Apple Silicon"), 1LL << 40); };
  // Builds a new flow from the changed sources, so that the new hardware function is the one in
  // use.
  rig.flow = std::make_unique<OnboardingFlow>(rig.sources, rig.onboarding, rig.standard, rig.identity);
  EXPECT_EQ(rig.flow->chosenEngineID(), QStringLiteral("parakeet-ultra"));
  // Stores the intention without touching the selected engine, which remains parakeet-ultra; the
  // intention wins as long as it is among the offered ones.
  rig.flow->chooseEngine(QStringLiteral("parakeet-unified-en"));
  EXPECT_EQ(OnboardingFlowPreferences::intendedEngineID(rig.standard), QStringLiteral("parakeet-unified-en"));
  EXPECT_EQ(rig.flow->chosenEngineID(), QStringLiteral("parakeet-unified-en"));
  // An intention that is not offered is passed over, and the choice falls back to the selected
  // engine rather than to nothing.
  rig.flow->chooseEngine(QStringLiteral("not-offered"));
  EXPECT_EQ(rig.flow->chosenEngineID(), QStringLiteral("parakeet-ultra"));
}

// The engine step offers what the Models page lists as usable here, and only that: the installed
// model first, then the recommendation's order, then the page's; the recommendation alone only
// when the page lists nothing usable for the language.
TEST(OnboardingFlowTest, TheOfferIsWhatTheModelsPageListsAsUsableWithTheInstalledModelFirst) {
  using Candidate = VoiceModelOffers::Candidate;
  const QString small = QStringLiteral("whisper-small-q8");
  const QString served = QStringLiteral("ggml-served");
  struct Case {
    const char* name;
    std::vector<Candidate> usable;
    QStringList offered;
  };
  // The flag in each candidate says whether it is installed. In the last row b is installed and
  // moves to the front, a and c follow in page order, and d is cut off by the limit of three.
  const std::vector<Case> cases{
      {"fresh home: the recommended one first, then the page's order",
       {{small, false}, {served, false}, {whisper, false}}, {whisper, small, served}},
      {"an installed model comes first and is the one recommended",
       {{small, false}, {served, true}, {whisper, false}}, {served, whisper, small}},
      {"never more than three", {{QStringLiteral("a"), false}, {QStringLiteral("b"), true}, {QStringLiteral("c"), false},
                                 {QStringLiteral("d"), false}},
       {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}},
  };
  for (const auto& c : cases) {
    FlowRig rig;
    rig.selected.reset();
    // The rig's installed set is empty in every row, so the order can only come from the
    // candidates' own flags.
    rig.installed.clear();
    rig.usable = c.usable;
    EXPECT_EQ(rig.flow->offeredEngineIDs(), c.offered) << c.name;
    // With nothing selected and no intention stored, the first engine offered is the chosen one.
    EXPECT_EQ(rig.flow->chosenEngineID(), c.offered.value(0)) << c.name;
  }
  FlowRig rig;
  rig.selected.reset();
  // The expected list comes from the recommendation itself, with the same profile and hardware
  // values as the rig's sources; a change to those defaults has to be made here too.
  EXPECT_EQ(rig.flow->offeredEngineIDs(),
            OnboardingSetup::offeredEngineIDs(rig.profile, {}, HardwareProfile(0, 0, QString(), 0), std::nullopt))
      << "nothing usable here: the recommendation stands, so that the step can say why";
}

}  // namespace
}  // namespace pellumar::app
