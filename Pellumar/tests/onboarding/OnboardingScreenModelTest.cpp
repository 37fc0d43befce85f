/*
 * Drives the first-run screen model over a real settings model and a real onboarding view model,
 * while the flow's sources come from lambdas. Most tests build their own ScreenRig, call appear(),
 * walk forward with continueForward() and read back texts, rows and flags. A permission change
 * travels from the stub through the settings model's refresh to the screen, and a language pick
 * travels the other way into the identity store. The two layout tests need no rig, since they call
 * static functions with a table of sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "screens/onboarding/OnboardingScreenModel.h"
#include "OnboardingStubs.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {
namespace {

// The screen model over a real settings model whose permissions and languages the test sets.
struct ScreenRig {
  // `adjust` gives the sources a test reads in place of the inert ones.
  explicit ScreenRig(QStringList system = {QStringLiteral("fr-FR")},
                     const std::function<void(OnboardingFlow::Sources&)>& adjust = {}) {
    // The settings model has to exist before the screen is built, because the services below
    // dereference it. The identity store goes first: it is where a chosen language is saved.
    settings = testing::settingsModel(identity, standard, permissions);
    OnboardingFlow::Sources sources;
    // These lambdas ask the settings model at the time of each call, so the flow sees the present
    // language and permissions and not a copy from construction. They capture the rig itself,
    // which therefore has to stay at the address where it was built.
    sources.languageProfile = [this] { return settings->languageProfile(); };
    sources.microphoneAllowed = [this] { return settings->microphoneStatus() == PermissionStatus::allowed; };
    sources.accessibilityAllowed = [this] { return settings->accessibilityStatus() == PermissionStatus::allowed; };
    // No shortcut is being captured: the shortcut step lets the flow on to the language step.
    sources.shortcutsSettled = [] { return true; };
    // These tests end at the language step: no engine, formatting or test-step source is read.
    pellumar::testing::setInert(sources.isBusy, sources.isListening, sources.cancelShortcutCapture,
                                sources.selectedEngineID, sources.installedEngineIDs, sources.engineAvailable,
                                sources.isDownloadingEngine, sources.selectedEnhancement, sources.selectEnhancement,
                                sources.isFormattingInstalled, sources.systemModelAvailability, sources.hardware,
                                sources.systemSpeechLanguages, sources.usableEngines, sources.engineDownloadFailure, sources.formattingUnsupportedReason, sources.engineUnsupportedReason, sources.formattingDownloadFailure,
                                sources.refreshEngineSelection, sources.refreshModels, sources.selectEngine,
                                sources.cancelEngineDownload, sources.engineDownload, sources.engineEntry,
                                sources.managerError, sources.downloadingEnhancement, sources.queuedEnhancement,
                                sources.isVerifyingEnhancement, sources.enhancementProgress, sources.downloadEnhancement,
                                sources.cancelEnhancementDownload, sources.formattingBundleBytes, sources.audioLevel,
                                sources.shortcutName);
    // Runs after the inert sources are set and before the screen receives them, so what a test
    // puts in is what the flow reads. Placed earlier, the test's own sources would be overwritten.
    if (adjust) adjust(sources);
    onboarding.setCancelTest([] {});
    screen = std::make_unique<OnboardingScreenModel>(OnboardingScreenModel::Services{
        sources, onboarding, *standard, *identity, *settings, testing::systemLanguages(std::move(system))});
  }

  // Returns a list and not a single title, so that comparing it with a one-element list also fails
  // when two rows, or none, are marked selected.
  QStringList selectedTitles() const {
    QStringList titles;
    for (const auto& row : screen->languageRows()) {
      const auto map = row.toMap();
      if (map.value(QStringLiteral("selected")).toBool()) titles << map.value(QStringLiteral("title")).toString();
    }
    return titles;
  }
  QStringList titles() const {
    QStringList titles;
    for (const auto& row : screen->languageRows()) titles << row.toMap().value(QStringLiteral("title")).toString();
    return titles;
  }
  // Walks forward only, and the loop ends only on reaching the step. The step must lie ahead of
  // the present one, with Continue open on the way: permissions allowed and shortcuts settled, as
  // the rig starts out.
  void goTo(OnboardingStep step) {
    while (screen->step() != step) screen->continueForward();
  }

  // The order of these members matters for teardown, which runs from the last to the first. The
  // screen goes first, then the settings model, and only then the view model and the stores that
  // the screen was given by reference.
  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<testing::StubPermissions> permissions = std::make_shared<testing::StubPermissions>();
  OnboardingViewModel onboarding{true};
  std::unique_ptr<SettingsViewModel> settings;
  std::unique_ptr<OnboardingScreenModel> screen;
};

TEST(OnboardingScreenModel, ShortcutTilesGetWhatTheHeadingLeavesAndNeverLessThanNothing) {
  // Where something is left, the tiles get the height less the heading less 60: 400 - 90 - 60 =
  // 250 and 600 - 64 - 60 = 476. A height of 150 comes out at exactly 0, while 120 would give -30
  // and is held at 0. The numbers are whole, so comparing doubles exactly works here.
  const struct {
    double height;
    double heading;
    double tiles;
  } cases[] = {{400, 90, 250}, {150, 90, 0}, {120, 90, 0}, {600, 64, 476}, {0, 64, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(OnboardingScreenModel::shortcutTilesHeight(c.height, c.heading), c.tiles) << c.height << " " << c.heading;
}

TEST(OnboardingScreenModel, WelcomeShowsTheLargestOrbitThatFits) {
  // The column without its orbit is 200 high: the orbit needs its side and 16 more.
  const struct {
    // The room for the orbit is this height less 216, and the result drops between set sizes
    // instead of shrinking point by point. 636 leaves exactly 420; 635 leaves 419 and falls to
    // 400; 606 leaves exactly 390. 375 leaves 159, one short of the smallest size of 160, so no
    // orbit is shown.
    double available;
    int orbit;
  } cases[] = {{900, 420}, {636, 420}, {635, 400}, {606, 390}, {560, 320}, {420, 160}, {399, 160}, {375, 0}, {100, 0}};
  for (const auto& c : cases) EXPECT_EQ(OnboardingScreenModel::welcomeOrbitSize(c.available, 200), c.orbit) << c.available;
}

TEST(OnboardingScreenModel, CounterButtonsAndPageLabelFollowTheStep) {
  ScreenRig rig;
  rig.screen->appear();
  EXPECT_EQ(rig.screen->counterText(), QStringLiteral("Step 1 of 8 · Welcome"));
  EXPECT_EQ(rig.screen->pageLabel(), QStringLiteral("Pellumar setup, step 1 of 8"));
  // The first step has nothing before it, so Back appears only after the first Continue.
  EXPECT_FALSE(rig.screen->showsBack());
  EXPECT_EQ(rig.screen->continueTitle(), QStringLiteral("Continue"));
  rig.screen->continueForward();
  EXPECT_EQ(rig.screen->counterText(), QStringLiteral("Step 2 of 8 · Permissions"));
  EXPECT_TRUE(rig.screen->showsBack());
}

TEST(OnboardingScreenModel, PermissionsAreWatchedWhileTheirStepShowsAndGateContinue) {
  ScreenRig rig;
  rig.screen->appear();
  // The watch belongs to the permissions step, so appearing at the welcome step must not start it.
  EXPECT_FALSE(rig.settings->isWatchingPermissions());
  rig.screen->continueForward();
  ASSERT_EQ(rig.screen->step(), OnboardingStep::permissions);
  EXPECT_TRUE(rig.settings->isWatchingPermissions());
  // The stub allows both permissions from the start, so Continue is open until the test takes one
  // away.
  EXPECT_TRUE(rig.screen->canContinue());

  // The accessibility bus stops answering: the next tick turns the tile and Continue off.
  int changes = 0;
  QObject::connect(rig.screen.get(), &OnboardingScreenModel::changed, [&changes] { ++changes; });
  // Changing the stub alone tells nobody. The settings model has to ask again, and
  // refreshSystemStatus() makes it do so at once, without waiting for a timer.
  rig.permissions->trusted = false;
  rig.settings->refreshSystemStatus();
  // The system's answer is only yes or no, and a no is shown as not requested.
  EXPECT_EQ(rig.settings->accessibilityStatus(), PermissionStatus::notRequested);
  EXPECT_FALSE(rig.screen->canContinue());
  // At least one signal is needed for the view to update. The exact number is left open, as one
  // refresh may announce more than one change.
  EXPECT_GE(changes, 1);
  rig.permissions->trusted = true;
  rig.settings->refreshSystemStatus();
  EXPECT_TRUE(rig.screen->canContinue());

  rig.screen->back();
  EXPECT_FALSE(rig.settings->isWatchingPermissions()) << "leaving the step ends the watch";
}

TEST(OnboardingScreenModel, TheSystemLanguageIsChosenOnceAndAPickKeepsItsRow) {
  ScreenRig rig;
  rig.screen->appear();
  rig.goTo(OnboardingStep::language);
  // The first row comes from the rig's system language, fr-FR, which is also the one selected
  // before the user picks anything.
  EXPECT_EQ(rig.titles(), (QStringList{"French", "English", "Hinglish", "Auto-detect"}));
  EXPECT_EQ(rig.selectedTitles(), QStringList{"French"});

  // German has no row yet, so the pick adds one ahead of Auto-detect. It stays one selection:
  // French loses its mark.
  rig.screen->chooseMenuLanguage(QStringLiteral("de"));
  EXPECT_EQ(rig.titles(), (QStringList{"French", "English", "Hinglish", "German", "Auto-detect"}));
  EXPECT_EQ(rig.selectedTitles(), QStringList{"German"});

  // Back and forward again: the saved choice stays.
  rig.screen->back();
  // Entering the step a second time must not choose the system's French over the saved German.
  rig.screen->continueForward();
  EXPECT_EQ(rig.selectedTitles(), QStringList{"German"});

  // The number is an index into the rows as shown, where 0 is French and 1 is English.
  rig.screen->chooseLanguage(1);
  EXPECT_EQ(rig.selectedTitles(), QStringList{"English"});
}

TEST(OnboardingScreenModel, NorwegianBokmalShowsTheCataloguesNorwegian) {
  ScreenRig rig({QStringLiteral("nb-NO")});
  rig.screen->appear();
  rig.goTo(OnboardingStep::language);
  // value(0) gives an empty string for an empty list, so a screen without rows fails the
  // comparison instead of reading out of range.
  EXPECT_EQ(rig.titles().value(0), QStringLiteral("Norwegian"));
  // The system's nb is stored under the catalogue's code, no, and not under its own.
  EXPECT_EQ(rig.settings->languageProfile().inputLanguageCode, QStringLiteral("no"));
}

// The emblem is read as one element that counts and names only the models the Models page runs
// on this computer: never the other platform's recogniser or text model, nor a model without a
// runner here.
TEST(OnboardingScreenModel, OrbitReadsAsOneElementNamingOnlyTheModelsThatRunHere) {
  struct Case {
    // The two run lists decide which models get an empty reason below. The expected value names
    // the engines first and then the formatting models: 3 + 3 gives 6 in the first case, 2 + 0
    // gives 2 in the second, and a single one takes the singular.
    QSet<QString> runningEngines;
    std::vector<VornPolishModelChoice> runningFormatting;
    QString label;
    QString value;
  };
  using Choice = VornPolishModelChoice;
  const std::vector<Case> cases{
      // This build: Parakeet V3 and the Whisper models, the local text model and the taggers.
      {{EngineIdentifiers::parakeetTDTv3, EngineIdentifiers::whisperLargeV3Turbo, EngineIdentifiers::whisperSmall},
       {Choice::qwen3_1_7b, Choice::vellocOndrel, Choice::vellocCavrel},
       QStringLiteral("Pellumar runs 6 on-device models"),
       QStringLiteral("Parakeet V3, Whisper Turbo, Whisper Small, Qwen3 1.7B, Velloc Ondrel, Velloc Cavrel")},
      // Without the text model's and the taggers' runners.
      {{EngineIdentifiers::parakeetTDTv3, EngineIdentifiers::whisperSmall}, {},
       QStringLiteral("Pellumar runs 2 on-device models"), QStringLiteral("Parakeet V3, Whisper Small")},
      {{EngineIdentifiers::whisperSmall}, {}, QStringLiteral("Pellumar runs 1 on-device model"),
       QStringLiteral("Whisper Small")},
  };
  for (const Case& c : cases) {
    // The sources keep a reference to the case. That holds because the rig is built and destroyed
    // within one pass of the loop, while the cases outlive it.
    ScreenRig rig({QStringLiteral("fr-FR")}, [&c](OnboardingFlow::Sources& sources) {
      sources.engineUnsupportedReason = [&c](const QString& id) {
        // An empty reason means that the engine runs here; a reason with text takes it out of the
        // count and the names.
        return c.runningEngines.contains(id) ? QString() : QStringLiteral("Not supported on this computer.");
      };
      sources.formattingUnsupportedReason = [&c](Choice choice) {
        return std::ranges::find(c.runningFormatting, choice) != c.runningFormatting.end() ? QString() : QStringLiteral("Not supported on this computer.");
      };
    });
    // Label and value are read without appear(), so they must be right as soon as the model is
    // built.
    EXPECT_EQ(rig.screen->orbitLabel(), c.label);
    EXPECT_EQ(rig.screen->orbitValue(), c.value);
    EXPECT_FALSE(rig.screen->orbitValue().contains(QStringLiteral("Apple")));
  }
}

}  // namespace
}  // namespace pellumar::app
