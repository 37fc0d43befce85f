/*
 * Assembles the whole settings window with the first-run screen in it, over real settings,
 * shortcut and onboarding models. The flow's sources read plain fields of the rig in place of a
 * model manager, so a test sets up a picture by writing to those fields. The constructor prepares
 * the design tokens, builds the models from the settings model up to the window controller, and
 * then presents the onboarding. After that show() opens the window and find() fetches items from
 * it by object name.
 */
#pragma once

// The first-run screen in the settings window, over real view models whose permissions and
// languages the test sets: what the window tests and the pictures share.
#include <QTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "pellumar/testing/InertHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "screens/brand/BrandAssets.h"
#include "screens/onboarding/OnboardingScreenModel.h"
#include "screens/overlay/OverlayNotifications.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "flow/engine/EngineUnavailableReasons.h"
#include "screens/models/VoiceModelOffers.h"
#include "../OnboardingStubs.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settings/SettingsViewModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app::testing {

// Prepared once per process, before the first window: the desktop's motion setting is the fake's.
inline platform::FakeDisplayAccessibility& displayAccessibility() {
  // One fake is shared by the whole process, so a setting changed in one test stays for the next
  // unless it is put back.
  static platform::FakeDisplayAccessibility accessibility;
  // The initialiser of a local static runs once, which makes this safe to call from each rig. It
  // comes after the fake, whose address it hands on.
  static const bool prepared = [] {
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
    BrandAssets::useFolders({QStringLiteral(PELLUMAR_RESOURCES)});
    return true;
  }();
  (void)prepared;
  return accessibility;
}

// The sources and delegates capture this rig by its address, so it must not be moved or copied
// once it is built.
struct OnboardingWindowRig {
  explicit OnboardingWindowRig(QStringList system = {QStringLiteral("fr-FR")}) {
    displayAccessibility();
    settings = settingsModel(identity, standard, permissions, &overlayNotifications);
    ShortcutSettingsModel::Delegate delegate;
    delegate.applyShortcut = [](ShortcutKind, const HotKeyConfiguration&) -> Status<HotKeyError> { return Done{}; };
    delegate.isAccessibilityAllowed = [] { return true; };
    // Made before the shortcut model exists and reads the pointer only when called. The model is
    // also the timer's context, so work still waiting is dropped when the model is destroyed.
    delegate.schedule = [this](int delayMs, std::function<void()> work) {
      QTimer::singleShot(delayMs, shortcuts.get(), std::move(work));
    };
    pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.shortcutCaptureChanged,
                                delegate.requestAccessibilityAccess);
    shortcuts = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, delegate);
    OnboardingFlow::Sources sources;
    sources.languageProfile = [this] { return settings->languageProfile(); };
    sources.microphoneAllowed = [this] { return settings->microphoneStatus() == PermissionStatus::allowed; };
    sources.accessibilityAllowed = [this] { return settings->accessibilityStatus() == PermissionStatus::allowed; };
    // The flow may go on only when no shortcut is being recorded and no error stands. A shortcut
    // that was refused therefore holds the step as well.
    sources.shortcutsSettled = [this] { return !shortcuts->isCapturingAnyShortcut() && shortcuts->shortcutError().isEmpty(); };
    sources.cancelShortcutCapture = [this] { shortcuts->cancelShortcutCapture(); };
    // A model manager the pictures set by hand.
    sources.isBusy = [this] { return busy; };
    sources.isListening = [this] { return listening; };
    sources.audioLevel = [this] { return level; };
    sources.selectedEngineID = [this] { return selected; };
    sources.installedEngineIDs = [this] { return installed; };
    sources.engineAvailable = [](const QString&) { return std::optional<bool>(true); };
    sources.isDownloadingEngine = [this](const QString& id) { return downloads.contains(id); };
    // No value means that this engine is not downloading, which is different from a download that
    // stands at 0.
    sources.engineDownload = [this](const QString& id) -> std::optional<OnboardingFlow::EngineDownload> {
      if (!downloads.contains(id)) return std::nullopt;
      return OnboardingFlow::EngineDownload{downloads.value(id), false};
    };
    sources.engineEntry = [](const QString& id) { return VerifiedEngineCatalog::engine(id); };
    // An installed engine is selected at once. One that is not installed enters the downloads at 0
    // if asked to, and the selection stays as it was. Nothing finishes by itself: the test raises
    // the progress and adds the id to the installed set.
    sources.selectEngine = [this](const QString& id, bool download) {
      if (installed.contains(id)) selected = id;
      else if (download) downloads.insert(id, 0);
    };
    sources.selectedEnhancement = [this] { return enhancement; };
    sources.selectEnhancement = [this](VornPolishModelChoice choice) { enhancement = choice; };
    sources.downloadingEnhancement = [this] { return downloadingEnhancement; };
    sources.queuedEnhancement = [this] { return queuedEnhancement; };
    sources.enhancementProgress = [this] { return enhancementProgress; };
    // Fixed sizes keep the pictures the same from run to run. The text model and the taggers have
    // one; the other choices give no value, so that no size is claimed for them.
    sources.formattingBundleBytes = [](VornPolishModelChoice choice) -> std::optional<qint64> {
      if (choice == VornPolishModelChoice::qwen3_1_7b) return 1'107'409'952;
      if (!VornPolishModelChoices::isFormattingTagger(choice)) return std::nullopt;
      return choice == VornPolishModelChoice::vellocOndrel ? 268'000'000 : 412'000'000;
    };
    sources.managerError = [this] { return managerError; };
    // The test before value() matters: QHash would otherwise hand back a default-made failure for
    // an engine that has none.
    sources.engineDownloadFailure = [this](const QString& id) -> std::optional<EngineDownloadFailure> {
      if (!failures.contains(id)) return std::nullopt;
      return failures.value(id);
    };
    sources.isFormattingInstalled = [this](VornPolishModelChoice choice) { return installedTaggers.contains(choice); };
    sources.systemModelAvailability = [] { return LocalIntelligenceAvailability::unsupportedOS; };
    // The shortcut as the Shortcuts screen beside it has it.
    sources.shortcutName = [this] { return shortcuts->dictationShortcut(); };
    // The offer as the application makes it: the Models page's voice models over the catalogues a
    // model manager starts with, marked installed as the rig says; the pictures set the downloads
    // by hand, on a machine the advice can tell nothing of.
    sources.usableEngines = [this] {
      // Built anew on each call, so the offer follows the installed set and the language chosen in
      // the settings model at that moment.
      ModelsPageInputs inputs;
      inputs.installedEngineIDs = installed;
      inputs.whisperModels = VerifiedModelCatalog::allModels();
      inputs.engines = VerifiedEngineCatalog::engines();
      // The runners of this build, as the application's model manager has them.
      inputs.localRunners = {EngineIdentifiers::parakeetTDTv3};
      inputs.languageProfile = settings->languageProfile();
      return VoiceModelOffers::usable(inputs, inputs.languageProfile);
    };
    // Why an engine cannot run here, as the Models page's rows say it for this build's runners.
    sources.engineUnsupportedReason = [](const QString& id) {
      ModelsPageInputs inputs;
      inputs.whisperModels = VerifiedModelCatalog::allModels();
      inputs.localRunners = {EngineIdentifiers::parakeetTDTv3};
      inputs.unavailableReasons = EngineUnavailableReasons::forThisDesktop();
      const auto& cards = EngineCardSpec::picker();
      // Looks up the card for its title, so that the reason names the engine as the page does. An
      // engine without a card is named by its id, which also avoids reading past the end of the
      // list.
      const auto card = std::find_if(cards.begin(), cards.end(), [&](const EngineCardSpec& spec) { return spec.id == id; });
      return ModelsPageRules::unsupportedReason(inputs, id, card != cards.end() ? card->title : id);
    };
    pellumar::testing::setInert(sources.hardware, sources.systemSpeechLanguages,
                                sources.formattingUnsupportedReason, sources.formattingDownloadFailure, sources.refreshEngineSelection, sources.refreshModels,
                                sources.cancelEngineDownload, sources.isVerifyingEnhancement,
                                sources.downloadEnhancement, sources.cancelEnhancementDownload);
    onboarding.setCancelTest([] {});
    screen = std::make_unique<OnboardingScreenModel>(OnboardingScreenModel::Services{
        sources, onboarding, *standard, *identity, *settings, systemLanguages(std::move(system))});
    // Answers with success inside the call, so a preparation is over at once and the pictures do
    // not wait for an engine.
    onboarding.setPrepareEngine([](const QString&, const LanguageProfile&, std::stop_token,
                                   std::function<void(OnboardingViewModel::PreparationOutcome)> done) { done(Done{}); });
    // The sources are only read and cannot announce a change, so the screen is told to look again
    // when the shortcuts change. With the screen as context, the connection ends when the screen
    // is destroyed.
    QObject::connect(shortcuts.get(), &ShortcutSettingsModel::changed, screen.get(), [this] { screen->sourcesChanged(); });
    controller = std::make_unique<SettingsWindowController>(*standard, notifications, windowtest::inertWindowHooks());
    // Both calls hand over the models before the onboarding is presented, so the page has what it
    // shows from the start.
    controller->root().setShortcuts(shortcuts.get());
    controller->useOnboarding(screen.get(), settings.get(), shortcuts.get());
    controller->setOnboardingPresented(true);
  }

  QQuickWindow* show() {
    controller->show(false);
    return controller->window();
  }
  // Gives null both when there is no window and when no item has that object name. The window
  // comes from show(), so call that first and check the result.
  QQuickItem* find(const char* name) const {
    auto* window = controller->window();
    return window ? window->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
  }

  // Members are destroyed from the last to the first: the controller with its window, then the
  // screen, the shortcuts and the settings model, and after them the fields and stores these read.
  // A new member that the window or the screen uses belongs above them.
  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<StubPermissions> permissions = std::make_shared<StubPermissions>();
  OverlayNotifications overlayNotifications;
  OnboardingViewModel onboarding{true};
  SettingsNotifications notifications;
  // From here down to the installed taggers lies the state the sources read. These are plain
  // values, so writing one sends no signal; call the screen's sourcesChanged() to have it read
  // them again.
  bool busy = false;
  bool listening = false;
  double level = 0;
  std::optional<QString> selected;
  QSet<QString> installed;
  // Maps an engine's id to its progress. Being in the map is what counts as downloading, so a
  // finished download has to be removed, not set to its full value.
  QHash<QString, double> downloads;
  VornPolishModelChoice enhancement = VornPolishModelChoice::rules;
  std::optional<VornPolishModelChoice> downloadingEnhancement;
  std::optional<VornPolishModelChoice> queuedEnhancement;
  std::optional<double> enhancementProgress;
  std::optional<QString> managerError;
  QHash<QString, EngineDownloadFailure> failures;
  QSet<VornPolishModelChoice> installedTaggers;
  std::unique_ptr<SettingsViewModel> settings;
  std::unique_ptr<ShortcutSettingsModel> shortcuts;
  std::unique_ptr<OnboardingScreenModel> screen;
  std::unique_ptr<SettingsWindowController> controller;
};

}  // namespace pellumar::app::testing
